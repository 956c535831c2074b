// The XML documents of xml.h in the browser's build, read by the browser's own XML parser
// (DOMParser) and selected with its XPath 1.0 (document.evaluate), so the web build needs no
// XML library of its own. The tree is copied into the nodes below once parsed; the browser
// keeps its document for the selections until the last node of it is gone.
//
// Matching the desktop's reader: whitespace-only text is kept only as an element's only
// content; comments and processing instructions are nodes; a stray '&' or an unknown entity
// is kept as written (escaped before the browser's stricter parser sees it).
#include <emscripten/emscripten.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/services/xml.h"

namespace pugi {
// The browser build's node (xml.h names the type; no XML library here defines it).
struct xml_node_struct {
    int kind = 0;  // the DOM's nodeType: 1 element, 3 text, 4 CDATA, 7 PI, 8 comment, 9 document
    std::string name;
    std::string text;
    xml_node_struct* parent = nullptr;
    xml_node_struct* firstChild = nullptr;
    xml_node_struct* lastChild = nullptr;
    xml_node_struct* nextSibling = nullptr;
};
}  // namespace pugi

namespace fc {
namespace {

using Node = pugi::xml_node_struct;

// Parses `text` into document `id`; returns the length of the flattened tree (written into
// buf when it fits: per node "kind parent nameBytes textBytes " then the name and the text,
// the document itself first), or -1 with the error in buf.
EM_JS(int, fc_xml_parse, (int id, const char* text, int length, char* buf, int cap), {
    var docs = Module['fcXml'] || (Module['fcXml'] = {});
    var out;
    if (!docs[id]) {
        var src = UTF8ToString(text, length);
        // '&' that starts no entity the parser knows stays as written, outside CDATA and
        // comments (where the parser leaves it alone anyway).
        var fixed = "";
        var at = 0;
        var known = new RegExp('^&(amp|lt|gt|quot|apos|#[0-9]+|#x[0-9a-fA-F]+);');
        while (at < src.length) {
            var c = src.indexOf('<![CDATA[', at), m = src.indexOf('<!--', at);
            var next = c < 0 ? m : m < 0 ? c : Math.min(c, m);
            var stop = next < 0 ? src.length : next;
            var part = src.substring(at, stop);
            var fixedPart = "";
            for (var i = 0; i < part.length; i++) {
                var ch = part.charAt(i);
                if (ch == '&' && !known.test(part.substring(i, i + 12)))
                    fixedPart += '&amp;';
                else
                    fixedPart += ch;
            }
            fixed += fixedPart;
            if (next < 0) break;
            var close = src.indexOf(next == c ? ']]>' : '-->', next);
            var end = close < 0 ? src.length : close + 3;
            fixed += src.substring(next, end);
            at = end;
        }
        var doc = new DOMParser().parseFromString(fixed, 'application/xml');
        var err = doc.getElementsByTagName('parsererror');
        if (err.length || !doc.documentElement) {
            var why = err.length ? err[0].textContent : 'no root element';
            why = why.split('Below is a rendering')[0];
            var where = new RegExp('line ([0-9]+) at column ([0-9]+): *(.*)').exec(why);
            out = where ? 'line ' + where[1] + ', column ' + where[2] + ': ' + where[3].trim()
                        : why.split('\n').join(' ').trim();
            // No root, or more than one: said as the desktop's reader says it.
            var body = fixed;
            if (body.indexOf('<?xml') == 0) body = body.substring(body.indexOf('?>') + 2);
            var wrapped = new DOMParser().parseFromString('<r>' + body + '</r>', 'application/xml');
            if (fixed.trim() == "") {
                out = 'no document element found';
            } else if (!wrapped.getElementsByTagName('parsererror').length) {
                var roots = wrapped.documentElement.children.length;
                if (roots != 1) out = 'expected one root element, found ' + roots;
            }
            docs[id] = {error : out};
        } else {
            var nodes = [doc], index = new Map(), parts = [];
            index.set(doc, 0);
            parts.push('9 -1 0 0 ');
            var walk = function(parent) {
                var kids = parent.childNodes;
                for (var k = 0; k < kids.length; k++) {
                    var n = kids[k];
                    var t = n.nodeType;
                    if (t != 1 && t != 3 && t != 4 && t != 7 && t != 8) continue;
                    if (t == 3 && n.nodeValue.trim() == "" && kids.length != 1) continue;
                    var name = t == 1 ? n.nodeName : t == 7 ? n.target : "";
                    var value = t == 1 ? "" : n.nodeValue;
                    index.set(n, nodes.length);
                    parts.push(t + ' ' + index.get(parent) + ' ' + lengthBytesUTF8(name) + ' ' +
                               lengthBytesUTF8(value) + ' ' + name + value);
                    nodes.push(n);
                    if (t == 1) walk(n);
                }
            };
            walk(doc);
            docs[id] = {doc : doc, index : index, tree : parts.join("")};
        }
    }
    var d = docs[id];
    out = d.error != undefined ? d.error : d.tree;
    var need = lengthBytesUTF8(out);
    if (need < cap) stringToUTF8(out, buf, cap);
    return d.error != undefined ? -1 - need : need;
});

// The indexes of the nodes `xpath` selects, in document order, as text ("3 5 8"); -1 - length
// with the reason when it selects nothing that can be had.
EM_JS(int, fc_xml_select, (int id, const char* xpath, char* buf, int cap), {
    var d = (Module['fcXml'] || {})[id];
    var out, failed = false;
    try {
        var r = d.doc.evaluate(UTF8ToString(xpath), d.doc, null,
                               XPathResult.ORDERED_NODE_SNAPSHOT_TYPE, null);
        var hits = [];
        for (var i = 0; i < r.snapshotLength; i++) {
            var n = r.snapshotItem(i);
            if (n.nodeType == 2) {
                failed = true;
                out = 'selects attributes; only nodes can be selected';
                break;
            }
            if (d.index.has(n)) hits.push(d.index.get(n));
        }
        if (!failed) out = hits.join(' ');
    } catch (e) {
        failed = true;
        out = (e && e.name == 'TypeError') ? 'the expression yields no node set'
                                           : 'the expression does not parse';
    }
    var need = lengthBytesUTF8(out);
    if (need < cap) stringToUTF8(out, buf, cap);
    return failed ? -1 - need : need;
});

EM_JS(void, fc_xml_free, (int id), {
    var docs = Module['fcXml'];
    if (docs) delete docs[id];
});

int g_nextDocument = 1;

// A call's whole text (the calls above say how long it is when it does not fit).
template <class Call>
std::string Text(Call call, bool* failed) {
    std::string buf(4096, '\0');
    int n = call(buf.data(), static_cast<int>(buf.size()));
    *failed = n < 0;
    size_t need = static_cast<size_t>(n < 0 ? -1 - n : n);
    if (need >= buf.size()) {
        buf.assign(need + 1, '\0');
        n = call(buf.data(), static_cast<int>(buf.size()));
        need = static_cast<size_t>(n < 0 ? -1 - n : n);
    }
    buf.resize(std::min(need, buf.size()));
    return buf;
}

bool ReadNumber(const std::string& s, size_t& at, long long& out) {
    bool negative = false;
    if (at < s.size() && s[at] == '-') negative = true, ++at;
    const size_t start = at;
    out = 0;
    while (at < s.size() && s[at] >= '0' && s[at] <= '9') out = out * 10 + (s[at++] - '0');
    if (at == start || at >= s.size() || s[at] != ' ') return false;
    ++at;
    if (negative) out = -out;
    return true;
}

}  // namespace

struct XmlDocument::Data {
    int id = 0;
    std::vector<std::unique_ptr<Node>> nodes;  // the document first, then document order
    ~Data() { fc_xml_free(id); }
};

bool XmlNode::IsElement() const {
    return node_ && node_->kind == 1;
}

std::string XmlNode::Name() const {
    return IsElement() ? node_->name : "";
}

XmlNode XmlNode::FirstChild() const {
    return node_ && node_->firstChild ? XmlNode(owner_, node_->firstChild) : XmlNode();
}

XmlNode XmlNode::NextSibling() const {
    return node_ && node_->nextSibling ? XmlNode(owner_, node_->nextSibling) : XmlNode();
}

std::string XmlNode::TextContent() const {
    if (!node_) return {};
    if (node_->kind != 1 && node_->kind != 9) return node_->text;
    std::string out;
    const Node* cur = node_->firstChild;
    while (cur) {
        if (cur->kind == 3 || cur->kind == 4) out += cur->text;
        if (cur->firstChild) {
            cur = cur->firstChild;
            continue;
        }
        while (cur != node_ && !cur->nextSibling) cur = cur->parent;
        if (cur == node_) break;
        cur = cur->nextSibling;
    }
    return out;
}

XmlDocument XmlDocument::Parse(std::string_view text) {
    XmlDocument result;
    auto data = std::make_shared<Data>();
    data->id = g_nextDocument++;
    bool failed = false;
    const std::string tree = Text(
        [&](char* buf, int cap) {
            return fc_xml_parse(data->id, text.data(), static_cast<int>(text.size()), buf, cap);
        },
        &failed);
    if (failed) {
        result.error_ = tree.empty() ? "not well-formed" : tree;
        return result;
    }
    size_t at = 0;
    while (at < tree.size()) {
        long long kind = 0, parent = 0, nameBytes = 0, textBytes = 0;
        if (!ReadNumber(tree, at, kind) || !ReadNumber(tree, at, parent) ||
            !ReadNumber(tree, at, nameBytes) || !ReadNumber(tree, at, textBytes) || nameBytes < 0 ||
            textBytes < 0 || static_cast<size_t>(nameBytes + textBytes) > tree.size() - at ||
            parent >= static_cast<long long>(data->nodes.size()) ||
            (parent < 0) != data->nodes.empty()) {
            result.error_ = "the browser's reading of the document did not come back whole";
            return result;
        }
        auto node = std::make_unique<Node>();
        node->kind = static_cast<int>(kind);
        node->name = tree.substr(at, static_cast<size_t>(nameBytes));
        node->text =
            tree.substr(at + static_cast<size_t>(nameBytes), static_cast<size_t>(textBytes));
        at += static_cast<size_t>(nameBytes + textBytes);
        if (parent >= 0) {
            Node* p = data->nodes[static_cast<size_t>(parent)].get();
            node->parent = p;
            if (p->lastChild)
                p->lastChild->nextSibling = node.get();
            else
                p->firstChild = node.get();
            p->lastChild = node.get();
        }
        data->nodes.push_back(std::move(node));
    }
    result.data_ = std::move(data);
    result.error_.clear();
    return result;
}

std::vector<XmlNode> XmlDocument::SelectNodes(std::string_view xpath, std::string* error) const {
    auto fail = [&](const std::string& message) {
        if (error) *error = "XPath \"" + std::string(xpath) + "\": " + message;
        return std::vector<XmlNode>{};
    };
    if (!data_) return fail("the document did not parse");
    const std::string query(xpath);
    bool failed = false;
    const std::string hits =
        Text([&](char* buf, int cap) { return fc_xml_select(data_->id, query.c_str(), buf, cap); },
             &failed);
    if (failed) return fail(hits);
    std::vector<XmlNode> nodes;
    size_t at = 0;
    const std::string list = hits + ' ';
    long long index = 0;
    while (at < hits.size() && ReadNumber(list, at, index)) {
        if (index < 0 || index >= static_cast<long long>(data_->nodes.size())) continue;
        nodes.push_back(XmlNode(data_, data_->nodes[static_cast<size_t>(index)].get()));
    }
    if (error) error->clear();
    return nodes;
}

}  // namespace fc
