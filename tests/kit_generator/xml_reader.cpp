/*
 * Parses a restricted XML text by recursive descent, using a cursor into a borrowed string.
 * Parser::parse skips an optional declaration, reads exactly one root element through element(),
 * and then allows only trailing white space. element() reads the tag and its attributes and
 * recurses into each child until the matching end tag. Any step that fails records its reason
 * through fail() and returns false; the false travels up, and parse turns the stored reason into
 * an error carrying the cursor's offset. The parsed text must outlive the Parser, since only a
 * reference to it is stored.
 */
#include "xml_reader.h"

#include <cctype>
#include <set>

namespace kitgen_test {
// The returned pointers point into `children` and stay valid only while that vector is not
// changed.
std::vector<const XmlElement*> XmlElement::childrenNamed(const std::string& childName) const
{
    std::vector<const XmlElement*> found;
    for (const auto& child : children)
        if (child.name == childName)
            found.push_back(&child);
    return found;
}

namespace {
class Parser {
public:
    explicit Parser(const std::string& source) : text(source) {}

    XmlDocument parse()
    {
        XmlDocument document;
        skipSpace();
        if (text.compare(at, 5, "<?xml") == 0) {
            // The declaration's contents are not examined; everything up to the first "?>" is
            // skipped.
            const auto end = text.find("?>", at);
            if (end == std::string::npos)
                return failed("unterminated declaration");
            at = end + 2;
        }
        skipSpace();
        if (!element(document.root))
            return failed(problem);
        skipSpace();
        if (at != text.size())
            return failed("content after the root element");
        return document;
    }

private:
    // The offset is the cursor at the moment of failure, for example "content after the root
    // element at offset 42".
    XmlDocument failed(const std::string& what)
    {
        XmlDocument document;
        document.error = what + " at offset " + std::to_string(at);
        return document;
    }

    void skipSpace()
    {
        while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])))
            ++at;
    }

    // Accepts letters, digits, '_', '-', '.' and ':'. A name that is empty or starts with a digit
    // is rejected, so "<1a>" fails.
    bool name(std::string& out)
    {
        const std::size_t start = at;
        while (at < text.size() && (std::isalnum(static_cast<unsigned char>(text[at])) || text[at] == '_' ||
                                    text[at] == '-' || text[at] == '.' || text[at] == ':'))
            ++at;
        out = text.substr(start, at - start);
        if (out.empty() || std::isdigit(static_cast<unsigned char>(out[0])))
            return fail("bad name");
        return true;
    }

    bool attributeValue(std::string& out)
    {
        if (at >= text.size() || (text[at] != '"' && text[at] != '\''))
            return fail("unquoted attribute value");
        const char quote = text[at++];
        // There is no escaping of the quote character: the value ends at the next matching quote,
        // so 'a"b' is read as a"b.
        const auto end = text.find(quote, at);
        if (end == std::string::npos)
            return fail("unterminated attribute value");
        out = text.substr(at, end - at);
        at = end + 1;
        // The value is stored raw; its entities are checked but not decoded, so "&amp;" stays five
        // characters long.
        return checkText(out);
    }

    // Every '&' must start one of the five named entities and be closed by ';'. So "&lt;" passes,
    // while "&#38;", "&x;" and a lone "&" fail.
    bool checkText(const std::string& value)
    {
        static const std::set<std::string> entities{"amp", "lt", "gt", "quot", "apos"};
        for (std::size_t i = 0; i < value.size(); ++i) {
            if (value[i] == '<')
                return fail("'<' in a value");
            if (value[i] == '&') {
                const auto semicolon = value.find(';', i);
                if (semicolon == std::string::npos || entities.count(value.substr(i + 1, semicolon - i - 1)) == 0)
                    return fail("bad entity");
            }
        }
        return true;
    }

    bool element(XmlElement& out)
    {
        if (at >= text.size() || text[at] != '<')
            return fail("expected an element");
        ++at;
        if (!name(out.name))
            return false;
        for (;;) {
            // The cursor position before skipping space shows whether any white space came between
            // attributes, so <a x="1"y="2"> is rejected.
            const std::size_t before = at;
            skipSpace();
            if (text.compare(at, 2, "/>") == 0) {
                at += 2;
                return true;
            }
            if (at < text.size() && text[at] == '>') {
                ++at;
                break;
            }
            if (at == before)
                return fail("expected white space before an attribute");
            std::string key, value;
            if (!name(key))
                return false;
            skipSpace();
            if (at >= text.size() || text[at] != '=')
                return fail("expected '='");
            ++at;
            skipSpace();
            if (!attributeValue(value))
                return false;
            // The map's emplace returns false for a key it already holds, which catches a repeated
            // attribute.
            if (!out.attributes.emplace(key, value).second)
                return fail("repeated attribute");
        }
        // Element content may only be white space, child elements and the end tag; any other text
        // is an error.
        for (;;) {
            skipSpace();
            if (text.compare(at, 2, "</") == 0) {
                at += 2;
                std::string closing;
                if (!name(closing))
                    return false;
                if (closing != out.name)
                    return fail("end tag does not match");
                skipSpace();
                if (at >= text.size() || text[at] != '>')
                    return fail("unterminated end tag");
                ++at;
                return true;
            }
            if (text.compare(at, 2, "<!") == 0 || text.compare(at, 2, "<?") == 0)
                return fail("unexpected markup");
            if (at >= text.size() || text[at] != '<')
                return fail("text content or unterminated element");
            // The child is appended before it is parsed. If parsing fails, the partial child
            // remains, but the whole document is then discarded by parse.
            out.children.emplace_back();
            if (!element(out.children.back()))
                return false;
        }
    }

    bool fail(const char* what)
    {
        problem = what;
        return false;
    }

    const std::string& text;
    std::size_t at = 0;
    std::string problem;
};
} // namespace

// The temporary Parser lives until the end of this statement, so its reference to `text` stays
// valid throughout.
XmlDocument parseXml(const std::string& text)
{
    return Parser(text).parse();
}
} // namespace kitgen_test
