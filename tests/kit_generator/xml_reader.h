#pragma once

#include <map>
#include <string>
#include <vector>

namespace kitgen_test {
// A small XML reader for checking the kit file: an optional declaration, then one element tree.
// Text between elements must be white space; comments, CDATA and DTDs are rejected, since the
// kit file has none. `error` is empty when the document is well formed.
struct XmlElement {
    std::string name;
    std::map<std::string, std::string> attributes;
    std::vector<XmlElement> children;

    std::vector<const XmlElement*> childrenNamed(const std::string& childName) const;
};

struct XmlDocument {
    std::string error;
    XmlElement root;
};

XmlDocument parseXml(const std::string& text);
} // namespace kitgen_test
