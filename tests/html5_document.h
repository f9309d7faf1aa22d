#pragma once

// A page parsed as a browser parses it (Gumbo's HTML5 parser), for checking the
// pages the tool writes. Link the test with Quillmark::gumbo.

#include <gumbo.h>

#include <string>
#include <utility>
#include <vector>

namespace quillmark::testing {

class Html5Document {
public:
    explicit Html5Document(std::string utf8)
        : source_(std::move(utf8)),
          output_(gumbo_parse_with_options(&kGumboDefaultOptions, source_.data(), source_.size())) {
    }
    ~Html5Document() { gumbo_destroy_output(&kGumboDefaultOptions, output_); }
    Html5Document(const Html5Document&) = delete;
    Html5Document& operator=(const Html5Document&) = delete;

    // The parse errors the HTML5 parser met: none for a valid page.
    unsigned ParseErrors() const { return output_->errors.length; }
    const GumboDocument& Document() const { return output_->document->v.document; }
    const GumboNode& Root() const { return *output_->root; }

    // The elements with this tag, in document order.
    std::vector<const GumboNode*> Elements(GumboTag tag) const {
        std::vector<const GumboNode*> found;
        Collect(*output_->root, tag, found);
        return found;
    }

    // Every element's tag name, in document order.
    std::vector<std::string> TagNames() const {
        std::vector<const GumboNode*> all;
        Collect(*output_->root, GUMBO_TAG_LAST, all);
        std::vector<std::string> names;
        for (const GumboNode* node : all)
            names.emplace_back(gumbo_normalized_tagname(node->v.element.tag));
        return names;
    }

    // The text a node holds, its character references decoded.
    static std::string Text(const GumboNode& node) {
        if (node.type == GUMBO_NODE_TEXT || node.type == GUMBO_NODE_WHITESPACE) {
            return node.v.text.text;
        }
        std::string text;
        if (node.type == GUMBO_NODE_ELEMENT) {
            const GumboVector& children = node.v.element.children;
            for (unsigned i = 0; i < children.length; ++i) {
                text += Text(*static_cast<const GumboNode*>(children.data[i]));
            }
        }
        return text;
    }

    // An attribute's value, its character references decoded; "(none)" when it is missing.
    static std::string Attribute(const GumboNode& node, const char* name) {
        const GumboAttribute* attribute = gumbo_get_attribute(&node.v.element.attributes, name);
        return attribute == nullptr ? "(none)" : attribute->value;
    }

private:
    // GUMBO_TAG_LAST collects every element.
    static void Collect(const GumboNode& node, GumboTag tag, std::vector<const GumboNode*>& found) {
        if (node.type != GUMBO_NODE_ELEMENT) return;
        if (tag == GUMBO_TAG_LAST || node.v.element.tag == tag) found.push_back(&node);
        const GumboVector& children = node.v.element.children;
        for (unsigned i = 0; i < children.length; ++i) {
            Collect(*static_cast<const GumboNode*>(children.data[i]), tag, found);
        }
    }

    std::string source_;
    GumboOutput* output_;
};

}  // namespace quillmark::testing
