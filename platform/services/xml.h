// Read-only XML documents with XPath selection, for downloaded catalogues.
//
// Parsing keeps elements, text, CDATA sections, comments and processing instructions as
// nodes. Whitespace-only text is dropped when it sits next to other nodes (the indentation
// between elements is no node), and kept when it is an element's only content, so that
// <v> </v> still reads " ". Entities are decoded and line ends normalised to "\n"; an unknown
// entity or a stray "&" is kept as written rather than failing the document.
//
// Nodes keep their document alive: an XmlNode stays valid after its XmlDocument is gone.
// Documents and nodes are immutable; several threads may read them at once.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pugi {
struct xml_node_struct;
}

namespace fc {

class XmlNode {
public:
    XmlNode() = default;  // the null node

    // True for the null node: no node, past the last sibling, below a leaf, or a failed lookup.
    bool IsNull() const { return node_ == nullptr; }
    bool IsElement() const;
    // The element's tag name; empty for other nodes and the null node.
    std::string Name() const;
    // The first child node (of any kind), or null.
    XmlNode FirstChild() const;
    // The next node under the same parent, or null.
    XmlNode NextSibling() const;
    // Element: all text and CDATA below it, in document order, run together (comments and
    // processing instructions left out). Text, CDATA, comment or processing instruction: its
    // own text. Null node: empty.
    std::string TextContent() const;

private:
    friend class XmlDocument;
    XmlNode(std::shared_ptr<const void> owner, pugi::xml_node_struct* node)
        : owner_(std::move(owner)), node_(node) {}

    std::shared_ptr<const void> owner_;  // keeps the document's memory alive
    pugi::xml_node_struct* node_ = nullptr;
};

class XmlDocument {
public:
    XmlDocument() = default;  // an empty, failed document

    // Parses `text`. A document that is not well-formed, or that does not have exactly one
    // root element, fails: Ok() is false and Error() says what and where ("line 3, column 7:
    // ..."). A failed document selects nothing.
    static XmlDocument Parse(std::string_view text);

    bool Ok() const { return data_ != nullptr; }
    const std::string& Error() const { return error_; }

    // The nodes matching the XPath 1.0 expression `xpath`, in document order. An expression
    // that does not parse, that yields no node set or that selects attributes gives no nodes
    // and, when `error` is given, the reason there.
    std::vector<XmlNode> SelectNodes(std::string_view xpath, std::string* error = nullptr) const;

private:
    struct Data;
    std::shared_ptr<const Data> data_;
    std::string error_ = "no document parsed";
};

}  // namespace fc
