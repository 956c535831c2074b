/*
 * Turns text with inline color, size, bold and italic tags into a flat list of styled runs. The
 * text is cut into tokens, a second pass pairs opening and closing tags, and a third walks the
 * tokens with a stack of styles. Pairing has to finish before styles are applied, because an
 * opening tag counts only if a later closing tag claims it. Malformed or unpaired tags are not
 * errors: they come out as literal text. Tokens are views into the input, while the finished runs
 * own their text.
 */
#include "platform/ui/rich_text.h"

#include <array>
#include <charconv>
#include <cmath>
#include <utility>

#include "platform/core/number_text.h"

namespace fc {

namespace {

// Largest size a tag may ask for, itself included; a larger one leaves the tag as plain text.
constexpr float kMaxTagSize = 10000.0f;

enum class TagKind { Color, Size, Bold, Italic };

// One piece of the input. The raw views, joined in order, give back the whole input, which must
// outlive the tokens.
struct Token {
    enum Kind { Text, Open, Close } kind = Text;
    TagKind tag = TagKind::Color;
    std::string_view raw;  // the text as written (plain text, or the tag with its brackets)
    Color color;           // Open Color
    float size = 0;        // Open Size
    // Set by Match on both halves of a pair; a tag where it stays false is printed as written.
    bool matched = false;
};

// Folds ASCII letters only, so the result does not depend on the locale and other bytes pass
// unchanged.
char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i])) return false;
    return true;
}

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() && EqualsNoCase(s.substr(0, prefix.size()), prefix);
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = Lower(c);
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Refuses a leading sign, zero, non-finite values and anything above the limit. An empty result
// makes ParseTag fail, so the tag stays in the text.
std::optional<float> ParseSize(std::string_view s) {
    if (s.empty() || s.front() == '+' || s.front() == '-') return std::nullopt;
    float v = 0;
    if (!ParseFloatText(s, v)) return std::nullopt;
    if (!std::isfinite(v) || v <= 0 || v > kMaxTagSize) return std::nullopt;
    return v;
}

// Strips one pair of double quotes, and only when both are there; with a lone quote the value
// stays as it is and matches no color name.
std::string_view Unquote(std::string_view v) {
    if (v.size() >= 2 && v.front() == '"' && v.back() == '"') return v.substr(1, v.size() - 2);
    return v;
}

// Reads the inside of <…>; fills the token's tag fields or returns false.
bool ParseTag(std::string_view body, Token& t) {
    if (!body.empty() && body.front() == '/') {
        const std::string_view name = body.substr(1);
        t.kind = Token::Close;
        if (EqualsNoCase(name, "color"))
            t.tag = TagKind::Color;
        else if (EqualsNoCase(name, "size"))
            t.tag = TagKind::Size;
        else if (EqualsNoCase(name, "b"))
            t.tag = TagKind::Bold;
        else if (EqualsNoCase(name, "i"))
            t.tag = TagKind::Italic;
        else
            return false;
        return true;
    }
    t.kind = Token::Open;
    if (EqualsNoCase(body, "b")) {
        t.tag = TagKind::Bold;
        return true;
    }
    if (EqualsNoCase(body, "i")) {
        t.tag = TagKind::Italic;
        return true;
    }
    if (StartsWithNoCase(body, "color=")) {
        auto c = ParseColorValue(Unquote(body.substr(6)));
        if (!c) return false;
        t.tag = TagKind::Color;
        t.color = *c;
        return true;
    }
    if (StartsWithNoCase(body, "size=")) {
        auto s = ParseSize(Unquote(body.substr(5)));
        if (!s) return false;
        t.tag = TagKind::Size;
        t.size = *s;
        return true;
    }
    return false;
}

// Splits the text at well-formed tags. Text gathers from textStart and is flushed only when a tag
// is accepted, so refused tags stay inside the surrounding text token.
std::vector<Token> Tokenize(std::string_view text) {
    std::vector<Token> out;
    size_t textStart = 0;
    auto flushText = [&](size_t end) {
        if (end > textStart)
            out.push_back({Token::Text, TagKind::Color, text.substr(textStart, end - textStart)});
    };
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] != '<') {
            ++i;
            continue;
        }
        const size_t close = text.find_first_of("<>", i + 1);
        // Steps over just this one character, so a later '<' can still open a tag: in "1 < 2 <b>"
        // the first is text and the second starts the bold tag.
        if (close == std::string_view::npos || text[close] == '<') {
            ++i;  // a '<' that opens nothing
            continue;
        }
        Token t;
        if (ParseTag(text.substr(i + 1, close - i - 1), t)) {
            flushText(i);
            t.raw = text.substr(i, close - i + 1);
            out.push_back(t);
            textStart = close + 1;
        }
        // Skipping a refused tag whole loses nothing, as its body holds no other '<'. textStart
        // has not moved, so its characters go out with the next flush.
        i = close + 1;
    }
    flushText(text.size());
    return out;
}

// Pairs each closing tag with the nearest open one of its kind; see the header for the rest.
void Match(std::vector<Token>& tokens) {
    // Indices of opening tags still waiting for a close, innermost last.
    std::vector<size_t> open;
    for (size_t i = 0; i < tokens.size(); ++i) {
        Token& t = tokens[i];
        if (t.kind == Token::Open) {
            open.push_back(i);
        } else if (t.kind == Token::Close) {
            for (size_t k = open.size(); k-- > 0;) {
                if (tokens[open[k]].tag != t.tag) continue;
                tokens[open[k]].matched = true;
                t.matched = true;
                // Drops the matched tag and everything opened after it, which keeps pairs properly
                // nested. In "<b><i>x</b></i>" the </b> discards the pending <i>, so </i> finds no
                // partner: the result is a bold "<i>x" followed by a plain "</i>".
                open.resize(k);
                break;
            }
        }
    }
}

// Joins text to the previous run when the styles are equal, so an unpaired tag or an empty pair
// does not split a run: "a<b></b>c" gives the single run "ac".
void Append(std::vector<TextRun>& runs, std::string_view text, const TextStyle& style) {
    if (text.empty()) return;
    if (!runs.empty() && runs.back().style == style) {
        runs.back().text.append(text);
        return;
    }
    runs.push_back({std::string(text), style});
}

struct NamedColor {
    std::string_view name;
    Color color;
};

constexpr std::array kNamedColors = {
    NamedColor{"black", {0, 0, 0, 1}},
    NamedColor{"blue", {0, 0, 1, 1}},
    NamedColor{"cyan", {0, 1, 1, 1}},
    NamedColor{"gray", {0.5f, 0.5f, 0.5f, 1}},
    NamedColor{"grey", {0.5f, 0.5f, 0.5f, 1}},
    NamedColor{"green", {0, 1, 0, 1}},
    NamedColor{"magenta", {1, 0, 1, 1}},
    NamedColor{"orange", {1, 165.0f / 255, 0, 1}},
    NamedColor{"purple", {128.0f / 255, 0, 128.0f / 255, 1}},
    NamedColor{"red", {1, 0, 0, 1}},
    NamedColor{"white", {1, 1, 1, 1}},
    NamedColor{"yellow", {1, 1, 0, 1}},
};

}  // namespace

// Takes a color name in any case, or '#' with 3, 4, 6 or 8 hex digits. Hex digits without the '#'
// are looked up as a name and fail.
std::optional<Color> ParseColorValue(std::string_view value) {
    if (value.empty()) return std::nullopt;
    if (value.front() != '#') {
        for (const NamedColor& n : kNamedColors)
            if (EqualsNoCase(value, n.name)) return n.color;
        return std::nullopt;
    }
    const std::string_view hex = value.substr(1);
    const size_t n = hex.size();
    if (n != 3 && n != 4 && n != 6 && n != 8) return std::nullopt;
    // Alpha starts at 255, so the 3 and 6 digit forms, which fill only three channels, come out
    // opaque.
    std::array<int, 4> channel = {255, 255, 255, 255};
    const bool shortForm = n <= 4;
    const size_t count = shortForm ? n : n / 2;
    for (size_t c = 0; c < count; ++c) {
        if (shortForm) {
            const int d = HexDigit(hex[c]);
            if (d < 0) return std::nullopt;
            // Times 17 repeats the digit, as d * 16 + d: "#f80" gives 255, 136, 0, the same as
            // "#ff8800".
            channel[c] = d * 17;
        } else {
            const int hi = HexDigit(hex[2 * c]);
            const int lo = HexDigit(hex[2 * c + 1]);
            if (hi < 0 || lo < 0) return std::nullopt;
            channel[c] = hi * 16 + lo;
        }
    }
    return Color{channel[0] / 255.0f, channel[1] / 255.0f, channel[2] / 255.0f,
                 channel[3] / 255.0f};
}

std::vector<TextRun> ParseRichText(std::string_view text, const TextStyle& base) {
    std::vector<Token> tokens = Tokenize(text);
    Match(tokens);
    std::vector<TextRun> runs;
    // The bottom entry is the base style. It is never popped, since a matched close always follows
    // the matched open that pushed its own entry.
    std::vector<TextStyle> styles = {base};
    for (const Token& t : tokens) {
        if (t.kind == Token::Text || !t.matched) {
            Append(runs, t.raw, styles.back());
            continue;
        }
        if (t.kind == Token::Close) {
            styles.pop_back();  // matched pairs nest properly, so this is its opening tag's style
            continue;
        }
        // Starts from a copy of the enclosing style, so a nested tag changes one property and
        // inherits the rest.
        TextStyle s = styles.back();
        switch (t.tag) {
            case TagKind::Color:
                s.color = t.color;
                break;
            case TagKind::Size:
                s.size = t.size;
                break;
            case TagKind::Bold:
                s.bold = true;
                break;
            case TagKind::Italic:
                s.italic = true;
                break;
        }
        styles.push_back(s);
    }
    return runs;
}

// Goes through the full parse, so the result equals the joined text of the styled runs: paired
// tags vanish and unpaired ones remain. The style passed in has no effect on the characters.
std::string RichTextPlain(std::string_view text) {
    std::string out;
    for (const TextRun& r : ParseRichText(text, {})) out += r.text;
    return out;
}

}  // namespace fc
