// The by-name index of open elements the tag languages pair closing tags with, against a walk over
// every open element, on random tag sequences; and the XML and HTML highlighters' fold levels on
// random documents against a plain stack of names.
#include "highlight/SynEditHighlighterXMLBase.h"
#include "highlight/SynHighlighterHTML.h"
#include "highlight/SynHighlighterXML.h"
#include "text/SynEditTextBuffer.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <typeindex>
#include <vector>

namespace quillet {
namespace {

// The innermost element of the path named `name`, found by walking every open element.
const TSynXmlNameNode* NearestByWalk(const TSynXmlNameNode* node, const std::string& name) {
    for (; node->Parent(); node = node->Parent())
        if (node->Name() == name) return node;
    return nullptr;
}

struct TIndexTag {};

TEST(XmlNameIndex, NearestEqualsAWalkOnRandomTagSequences) {
    auto tree = TSynXmlNameTree::ForClass(std::type_index(typeid(TIndexTag)));
    // Few names give many repeats on one path, many names a wide index; both revisit shared
    // prefixes, whose nodes and indexes are reused.
    for (int alphabet : {1, 3, 12, 200}) {
        std::mt19937 random(unsigned(alphabet) * 7919u);
        auto name = [&] { return "n" + std::to_string(random() % unsigned(alphabet)); };
        const TSynXmlNameNode* open = tree->Root();
        for (int step = 0; step < 20000; ++step) {
            const unsigned what = random() % 10;
            if (what < 5 || open->Depth() == 0) {
                const TSynXmlNameNode* child = open->Child(name());
                ASSERT_EQ(child->Parent(), open);
                ASSERT_EQ(child->Depth(), open->Depth() + 1);
                open = child;
            } else if (what < 9) {
                const std::string closing = what == 8 ? "absent" : name();
                const TSynXmlNameNode* expected = NearestByWalk(open, closing);
                ASSERT_EQ(open->Nearest(closing), expected)
                    << "alphabet " << alphabet << " step " << step << " closing " << closing;
                if (expected) open = expected->Parent();
            } else {
                open = tree->Root(); // a fresh scan from the top
            }
        }
    }
}

// Lines of opening, closing and empty-element tags from a small set of names, mixed in letter
// case; the expected "end/lowest" fold level per line from a stack of names: a closing tag closes
// up to the innermost open element of its name (ignoring ASCII case), or nothing.
struct TRandomDocument {
    std::string text;
    std::string levels;
};

TRandomDocument RandomDocument(std::mt19937& random, int lineCount) {
    const char* names[] = {"a", "B", "b", "item", "Item", "Xy"};
    std::vector<std::string> stack;
    TRandomDocument doc;
    auto lower = [](std::string s) {
        for (char& c : s)
            if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        return s;
    };
    for (int line = 0; line < lineCount; ++line) {
        std::size_t lowest = stack.size();
        const int tags = int(random() % 4);
        for (int t = 0; t < tags; ++t) {
            const std::string name = names[random() % std::size(names)];
            switch (random() % 7) {
            case 0:
            case 1:
            case 2:
                doc.text += "<" + name + ">";
                stack.push_back(lower(name));
                break;
            case 3:
                doc.text += "<" + name + "/>";
                break;
            default: {
                doc.text += "</" + name + ">";
                for (std::size_t i = stack.size(); i-- > 0;)
                    if (stack[i] == lower(name)) {
                        stack.resize(i);
                        break;
                    }
                break;
            }
            }
            lowest = std::min(lowest, stack.size());
        }
        doc.text += "\n";
        doc.levels +=
            (line ? " " : "") + std::to_string(stack.size()) + "/" + std::to_string(lowest);
    }
    return doc;
}

template <class THighlighter> std::string ScannedLevels(const std::string& text) {
    TSynEditStringList lines;
    lines.SetText(text);
    THighlighter hl;
    hl.AttachLines(lines);
    hl.ScanPendingLines(lines);
    std::string out;
    for (int i = 0; i < lines.Count(); ++i)
        out += (i ? " " : "") + std::to_string(hl.LineEndLevel(i)) + "/" +
               std::to_string(hl.LineMinimumLevel(i));
    hl.DetachLines(lines);
    return out;
}

TEST(XmlNameIndex, FoldLevelsOfRandomDocumentsEqualAStackOfNames) {
    std::mt19937 random(36);
    for (int round = 0; round < 40; ++round) {
        const TRandomDocument doc = RandomDocument(random, 60);
        EXPECT_EQ(ScannedLevels<TSynXMLSyn>(doc.text), doc.levels) << doc.text;
        // Outside the known tags HTML pairs elements like XML (these names are not void).
        EXPECT_EQ(ScannedLevels<TSynHTMLSyn>(doc.text), doc.levels) << doc.text;
    }
}

} // namespace
} // namespace quillet
