/*
 * Tests XML parsing, XPath selection and node walking, used in that order: Parse gives a document,
 * SelectNodes its matching elements, and FirstChild, NextSibling and TextContent read on from
 * there. Failure travels in the results: a bad document is not Ok() and has an Error(), a bad
 * selection gives no nodes and fills the error string, and a walk past the end gives a null node.
 * Indentation between elements is not a node but a comment is, which matters when children are
 * read by position.
 */
#include "platform/services/xml.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fc {
namespace {

// Up to `count` child nodes of `node`, walking first child and next siblings.
std::vector<XmlNode> Children(const XmlNode& node, int count) {
    std::vector<XmlNode> out;
    // The cap ends the walk even if the siblings went round in a circle; a count of 0 gives no
    // nodes.
    for (XmlNode c = node.FirstChild(); !c.IsNull() && static_cast<int>(out.size()) < count;
         c = c.NextSibling()) {
        out.push_back(c);
    }
    return out;
}

std::vector<std::string> Texts(const std::vector<XmlNode>& nodes) {
    std::vector<std::string> out;
    for (const XmlNode& n : nodes) out.push_back(n.TextContent());
    return out;
}

// Shared by several tests. The app under other is a decoy that //apps/app must not select, the
// second app has six children of one name so that position alone tells them apart, and the version
// attribute serves a selection that must be refused.
constexpr std::string_view kCatalogue = R"(<?xml version="1.0" encoding="utf-8"?>
<root version="2">
  <apps>
    <app>
      <link>https://example.com/one</link>
      <icon>https://example.com/one.png</icon>
      <show>1</show>
      <ratelevel> 7 </ratelevel>
      <ratetext>Like &amp; share</ratetext>
      <pages>3</pages>
    </app>
    <app>
      <x>https://example.com/two</x><x>two.png</x><x>0</x><x>5</x><x><![CDATA[<b>bold</b>]]></x><x/>
    </app>
  </apps>
  <other><app><link>not an entry</link></app></other>
</root>
)";

TEST(Xml, SelectsEntriesAndReadsChildrenByPosition) {
    const XmlDocument doc = XmlDocument::Parse(kCatalogue);
    ASSERT_TRUE(doc.Ok()) << doc.Error();
    // Starts with text, so that a cleared error can be told from an untouched one.
    std::string error = "unchanged";
    const std::vector<XmlNode> apps = doc.SelectNodes("//apps/app", &error);
    EXPECT_EQ(error, "") << "success clears the error";
    ASSERT_EQ(apps.size(), 2u) << "only app elements directly under apps";

    struct Row {
        const char* what;
        std::vector<std::string> texts;
    };
    const Row rows[] = {
        {"indented children named by meaning: indentation must not count as nodes",
         {"https://example.com/one", "https://example.com/one.png", "1", " 7 ", "Like & share",
          "3"}},
        {"children all named alike, CDATA kept as text, an empty element reads empty",
         {"https://example.com/two", "two.png", "0", "5", "<b>bold</b>", ""}},
    };
    // rows is matched to the selection by index, so this relies on document order, and on the
    // ASSERT above for the bounds.
    for (size_t i = 0; i < apps.size(); ++i) {
        SCOPED_TRACE(rows[i].what);
        EXPECT_EQ(apps[i].Name(), "app");
        // Ten is more than the six children present, so a stray whitespace node would lengthen the
        // list and show.
        const std::vector<XmlNode> children = Children(apps[i], 10);
        EXPECT_EQ(Texts(children), rows[i].texts);
    }
}

TEST(Xml, CommentsCountAsChildNodes) {
    const XmlDocument doc =
        XmlDocument::Parse("<apps><app>\n  <!-- link -->\n  <a>x</a>\n  <?note y?>\n</app></apps>");
    ASSERT_TRUE(doc.Ok()) << doc.Error();
    const auto apps = doc.SelectNodes("//apps/app");
    ASSERT_EQ(apps.size(), 1u);
    const auto children = Children(apps[0], 10);
    // A comment, an element and a processing instruction; the spaces and line breaks between them
    // do not count. Code that takes the first child for its first value would get the comment
    // here.
    ASSERT_EQ(children.size(), 3u);
    EXPECT_FALSE(children[0].IsElement());
    EXPECT_EQ(children[0].Name(), "");
    EXPECT_EQ(children[0].TextContent(), " link ");
    EXPECT_EQ(children[1].Name(), "a");
    EXPECT_EQ(children[2].TextContent(), "y");
}

TEST(Xml, TextContentRunsAllDescendantTextTogether) {
    struct Row {
        const char* what;
        std::string_view xml, expected;
    };
    // Whitespace between child elements is dropped, so 1 and 2 on separate lines read as 12, while
    // a leaf holding just two spaces keeps them. In the entity row &#65; is character 65, the
    // letter A.
    const Row rows[] = {
        {"nested elements in document order", "<v>a<b>b<c>c</c>d</b>e</v>", "abcde"},
        {"comments and processing instructions are left out", "<v>a<!--no--><?pi no?>b</v>", "ab"},
        {"CDATA is text", "<v>a<![CDATA[<&>]]>b</v>", "a<&>b"},
        {"entities decoded", "<v>&lt;&#65;&gt;&amp;</v>", "<A>&"},
        {"unknown entities and stray ampersands kept as written", "<v>&bogus; & b</v>",
         "&bogus; & b"},
        {"whitespace-only content of a leaf is kept", "<v>  </v>", "  "},
        {"indentation between children is not text", "<v>\n  <a>1</a>\n  <b>2</b>\n</v>", "12"},
        {"surrounding spaces of real text are kept", "<v>  1 </v>", "  1 "},
        {"attributes are not text", "<v a=\"no\">yes</v>", "yes"},
        {"line ends normalised", "<v>a\r\nb</v>", "a\nb"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const XmlDocument doc = XmlDocument::Parse(row.xml);
        ASSERT_TRUE(doc.Ok()) << doc.Error();
        const auto found = doc.SelectNodes("/v");
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0].TextContent(), row.expected);
    }
}

TEST(Xml, DeepNestingIsWalkedWithoutRecursion) {
    std::string xml;
    // One stack frame per level would mean 200000 of them. Parsing, reading the text and freeing
    // the tree at the end of the test all meet this depth.
    constexpr int kDepth = 200000;
    for (int i = 0; i < kDepth; ++i) xml += "<a>";
    xml += "deep";
    for (int i = 0; i < kDepth; ++i) xml += "</a>";
    const XmlDocument doc = XmlDocument::Parse(xml);
    ASSERT_TRUE(doc.Ok()) << doc.Error();
    const auto root = doc.SelectNodes("/a");
    ASSERT_EQ(root.size(), 1u);
    EXPECT_EQ(root[0].TextContent(), "deep");
}

TEST(Xml, WalkingPastTheEndGivesNullNodes) {
    const XmlDocument doc = XmlDocument::Parse("<r><a/></r>");
    ASSERT_TRUE(doc.Ok());
    const XmlNode a = doc.SelectNodes("/r/a").at(0);
    EXPECT_TRUE(a.FirstChild().IsNull()) << "a leaf has no first child";
    EXPECT_TRUE(a.NextSibling().IsNull()) << "the last child has no next sibling";
    // A null node can be walked and read like a real one, so a chain of steps can be checked once,
    // at its end.
    const XmlNode null;
    EXPECT_TRUE(null.FirstChild().IsNull());
    EXPECT_TRUE(null.NextSibling().IsNull());
    EXPECT_EQ(null.TextContent(), "");
    EXPECT_EQ(null.Name(), "");
}

TEST(Xml, NodesOutliveTheirDocument) {
    std::vector<XmlNode> apps;
    {
        const XmlDocument doc = XmlDocument::Parse(kCatalogue);
        // The nodes have to keep the parsed tree alive, as doc is gone by the time they are read.
        apps = doc.SelectNodes("//apps/app");
    }
    ASSERT_EQ(apps.size(), 2u);
    EXPECT_EQ(apps[1].FirstChild().TextContent(), "https://example.com/two");
}

TEST(Xml, MalformedDocumentsAreReportedWithTheirPlace) {
    struct Row {
        const char* fault;
        std::string text;
        // Empty text is found in any error, so rows that leave this empty only ask that there is
        // one.
        std::string errorMentions;
    };
    // The NUL row gives its length, 3 + 1 + 4 = 8, because a plain literal would stop at the NUL
    // and test an unclosed element instead.
    const Row rows[] = {
        {"empty text", "", "document element"},
        {"unclosed element", "<apps>\n<app>", "line 2"},
        {"mismatched end tag", "<apps>\n  <app></apps>", "line 2"},
        {"text only", "just text", ""},
        {"two root elements", "<a/><b/>", "found 2"},
        {"attribute without quotes", "<a b=c/>", "line 1"},
        {"NUL inside", std::string("<a>\0</a>", 8), ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.fault);
        const XmlDocument doc = XmlDocument::Parse(row.text);
        EXPECT_FALSE(doc.Ok());
        EXPECT_FALSE(doc.Error().empty());
        EXPECT_NE(doc.Error().find(row.errorMentions), std::string::npos) << doc.Error();
        std::string error;
        EXPECT_TRUE(doc.SelectNodes("//app", &error).empty());
        EXPECT_FALSE(error.empty());
    }
}

TEST(Xml, BadSelectionsAreReported) {
    const XmlDocument doc = XmlDocument::Parse(kCatalogue);
    ASSERT_TRUE(doc.Ok());
    struct Row {
        const char* fault;
        std::string_view xpath;
    };
    // count(//app) is valid XPath but gives a number; /root/@version gives a node set, though one
    // of attributes, and is refused as well.
    const Row rows[] = {
        {"does not parse", "//apps/[app"},
        {"not a node set", "count(//app)"},
        {"selects attributes", "/root/@version"},
        {"empty expression", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.fault);
        std::string error;
        EXPECT_TRUE(doc.SelectNodes(row.xpath, &error).empty());
        EXPECT_NE(error.find(row.xpath), std::string::npos) << "names the expression: " << error;
    }
    // A document that was never parsed acts like one that failed: it is not Ok(), and a selection
    // gives no nodes and an error.
    const XmlDocument never;
    std::string error;
    EXPECT_TRUE(never.SelectNodes("//app", &error).empty());
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(never.Ok());
}

}  // namespace
}  // namespace fc
