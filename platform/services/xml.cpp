/*
 * Wraps pugixml so that callers see only light node handles and error texts. Parse loads a
 * document and accepts it only with a single root element; SelectNodes then runs XPath queries on
 * it. Nodes pair a raw pugixml pointer with the owning data, and the navigation methods pass that
 * owner on to each node they return.
 */
#include "platform/services/xml.h"

#include <exception>
#include <pugixml.hpp>

#include "platform/core/log.h"

namespace fc {

struct XmlDocument::Data {
    pugi::xml_document doc;
};

namespace {

// The default options drop comments, processing instructions and blank text. The last flag keeps
// blank text only where it is the sole child: the space in "<a> </a>" stays, the one in "<a>
// <b/></a>" does not.
constexpr unsigned kParseOptions =
    pugi::parse_default | pugi::parse_comments | pugi::parse_pi | pugi::parse_ws_pcdata_single;

bool IsText(pugi::xml_node_type type) {
    return type == pugi::node_pcdata || type == pugi::node_cdata;
}

// "line L, column C" of a byte offset into `text`, both counted from 1.
std::string Where(std::string_view text, std::ptrdiff_t offset) {
    // Clamped at both ends, so an offset outside the text still gives a position.
    const size_t end = offset < 0 ? 0 : std::min(static_cast<size_t>(offset), text.size());
    size_t line = 1;
    size_t column = 1;
    for (size_t i = 0; i < end; ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return Cat("line ", line, ", column ", column);
}

}  // namespace

bool XmlNode::IsElement() const {
    return node_ && pugi::xml_node(node_).type() == pugi::node_element;
}

std::string XmlNode::Name() const {
    return IsElement() ? pugi::xml_node(node_).name() : "";
}

XmlNode XmlNode::FirstChild() const {
    if (!node_) return {};
    pugi::xml_node child = pugi::xml_node(node_).first_child();
    return child ? XmlNode(owner_, child.internal_object()) : XmlNode();
}

XmlNode XmlNode::NextSibling() const {
    if (!node_) return {};
    pugi::xml_node next = pugi::xml_node(node_).next_sibling();
    return next ? XmlNode(owner_, next.internal_object()) : XmlNode();
}

std::string XmlNode::TextContent() const {
    if (!node_) return {};
    const pugi::xml_node start(node_);
    // Other node kinds, such as text or comments, return their own value.
    if (start.type() != pugi::node_element && start.type() != pugi::node_document) {
        return start.value();
    }
    // Walks the subtree without recursion, so deep nesting cannot exhaust the stack.
    std::string out;
    pugi::xml_node cur = start.first_child();
    while (cur) {
        if (IsText(cur.type())) out += cur.value();
        if (pugi::xml_node child = cur.first_child()) {
            cur = child;
            continue;
        }
        while (cur != start && !cur.next_sibling()) cur = cur.parent();
        // Back at `start` means that no sibling is left at any level, so the walk is over.
        if (cur == start) break;
        cur = cur.next_sibling();
    }
    return out;
}

XmlDocument XmlDocument::Parse(std::string_view text) {
    XmlDocument result;
    auto data = std::make_shared<Data>();
    const pugi::xml_parse_result parsed =
        data->doc.load_buffer(text.data(), text.size(), kParseOptions, pugi::encoding_auto);
    if (!parsed) {
        result.error_ = Cat(Where(text, parsed.offset), ": ", parsed.description());
        return result;
    }
    int roots = 0;
    for (pugi::xml_node n : data->doc.children()) {
        // Only elements count, since comments and processing instructions may stand beside the
        // root. The check is needed because pugixml itself accepts "<a/><b/>".
        if (n.type() == pugi::node_element) ++roots;
    }
    if (roots != 1) {
        result.error_ = Cat("expected one root element, found ", roots);
        return result;
    }
    // Set on success only; SelectNodes takes a null `data_` as a failed parse.
    result.data_ = std::move(data);
    result.error_.clear();
    return result;
}

std::vector<XmlNode> XmlDocument::SelectNodes(std::string_view xpath, std::string* error) const {
    auto fail = [&](std::string message) {
        if (error) *error = Cat("XPath \"", xpath, "\": ", message);
        return std::vector<XmlNode>{};
    };
    if (!data_) return fail("the document did not parse");
    const std::string query(xpath);  // the query needs a terminated string
    pugi::xpath_node_set found;
    try {
        found = data_->doc.select_nodes(query.c_str());
    } catch (const pugi::xpath_exception& e) {
        return fail(e.result().description());
    } catch (const std::exception& e) {
        return fail(e.what());
    }
    // Puts the hits in document order, which pugixml does not promise for an unsorted set.
    found.sort();
    std::vector<XmlNode> nodes;
    nodes.reserve(found.size());
    for (const pugi::xpath_node& hit : found) {
        // An attribute hit has a null node(). One such hit fails the whole query, and the nodes
        // gathered so far are discarded.
        if (!hit.node()) return fail("selects attributes; only nodes can be selected");
        nodes.push_back(XmlNode(data_, hit.node().internal_object()));
    }
    if (error) error->clear();
    return nodes;
}

}  // namespace fc
