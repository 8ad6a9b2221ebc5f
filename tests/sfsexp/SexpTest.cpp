/*
 * Checks the s-expression parser by reading texts and comparing the trees it returns. A
 * continuation keeps the place in the text, and repeated calls with it give one top-level
 * expression each until null comes back. The helpers turn trees into text for short comparisons,
 * while other tests walk the elements directly to check links, buffer sizes and release. Each
 * returned tree is released with destroy_sexp() and each continuation with destroy_continuation().
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "sfsexp/sexp.h"

namespace
{

// Renders an element tree back to text, so that a structure can be compared in one line.
std::string Render(const elt* e)
{
    if (e->ty == SEXP_VALUE)
    {
        // Takes the length from val_used and not from a terminator, so a wrong length shows up in
        // the rendered text.
        return std::string(e->val, e->val_used);
    }
    std::string out = "(";
    // Items hang on the list pointer and are linked by next. Each nested list costs one recursive
    // call, so this is not meant for extremely deep trees; the nesting test walks its tree in a
    // loop.
    for (const elt* c = e->list; c != nullptr; c = c->next)
    {
        out += Render(c);
        if (c->next != nullptr)
        {
            out += " ";
        }
    }
    return out + ")";
}

// A text list with its atoms between '|', so that an atom holding brackets stands out.
std::string RenderTextList(const elt* e)
{
    std::string out;
    for (const elt* c = e->list; c != nullptr; c = c->next)
    {
        // A list of hear, A and ab)cd gives "hear|A|ab)cd". With blanks alone, a bracket inside an
        // atom would look like the end of a list.
        out += (c == e->list ? "" : "|") + Render(c);
    }
    return out;
}

bool IsTextList(const elt* e, const char* textListHead)
{
    // The order protects the pointers: an atom has no list, and "()" is a list without a first
    // item, so both are ruled out before the head is compared.
    return textListHead != nullptr && e->ty == SEXP_LIST && e->list != nullptr && e->list->ty == SEXP_VALUE &&
           std::strcmp(e->list->val, textListHead) == 0;
}

// Every top-level expression of the text, rendered; the text is copied into a buffer of exactly its
// length, so that a read past the end is caught under AddressSanitizer.
std::vector<std::string> ParseAll(const std::string& text, const char* textListHead = nullptr)
{
    // An empty text still gets one byte, so that the parser receives a real pointer along with a
    // length of 0. There is no terminator after the text.
    std::unique_ptr<char[]> buffer(new char[text.size() == 0 ? 1 : text.size()]);
    std::memcpy(buffer.get(), text.data(), text.size());
    std::vector<std::string> out;
    pcont_t* cc = init_continuation(buffer.get());
    // Has to be set before the first call, since it decides where a list of that kind ends.
    cc->textListHead = textListHead;
    for (sexp_t* sx = iparse_sexp(buffer.get(), text.size(), cc); sx != nullptr;
         sx = iparse_sexp(buffer.get(), text.size(), cc))
    {
        // Rendering comes before the release, because the strings are read from the tree's own
        // buffers.
        out.push_back(IsTextList(sx, textListHead) ? RenderTextList(sx) : Render(sx));
        destroy_sexp(sx);
    }
    // Asking again after the end has to give null again and not start the text over.
    EXPECT_EQ(iparse_sexp(buffer.get(), text.size(), cc), nullptr);
    destroy_continuation(cc);
    return out;
}

} // namespace

TEST(SexpStructure, ListHoldsHeadAndItemsLinkedByNext)
{
    const std::string text = "(time (now 12.34))";
    pcont_t* cc = init_continuation(text.c_str());
    sexp_t* sx = iparse_sexp(text.c_str(), text.size(), cc);
    ASSERT_NE(sx, nullptr);
    ASSERT_EQ(sx->ty, SEXP_LIST);
    ASSERT_NE(sx->list, nullptr);
    EXPECT_EQ(sx->list->ty, SEXP_VALUE);
    EXPECT_STREQ(sx->list->val, "time");
    const elt* item = sx->list->next;
    ASSERT_NE(item, nullptr);
    ASSERT_EQ(item->ty, SEXP_LIST);
    EXPECT_EQ(item->next, nullptr);
    EXPECT_STREQ(item->list->val, "now");
    ASSERT_NE(item->list->next, nullptr);
    EXPECT_STREQ(item->list->next->val, "12.34");
    // The count leaves out the terminator: "12.34" has five characters.
    EXPECT_EQ(item->list->next->val_used, 5u);
    EXPECT_EQ(item->list->next->next, nullptr);
    // A top-level expression is not linked to a following one; the next one comes from another
    // call.
    EXPECT_EQ(sx->next, nullptr);
    destroy_sexp(sx);
    EXPECT_EQ(iparse_sexp(text.c_str(), text.size(), cc), nullptr);
    destroy_continuation(cc);
}

TEST(SexpStructure, TextsGiveTheirTopLevelExpressions)
{
    // Atoms may stand at the top level, blanks only separate, an empty list stays a list, and a
    // quote is an ordinary character of its atom, so "(a\"b c)" has two items.
    struct Case
    {
        const char* text;
        std::vector<std::string> expected;
    } cases[] = {
        {"", {}},
        {"   \n\t ", {}},
        {"(a)(b c)", {"(a)", "(b c)"}},
        {" ( a   (b) ( ) ) atom (x)", {"(a (b) ())", "atom", "(x)"}},
        {"()", {"()"}},
        {"((a b) c)", {"((a b) c)"}},
        {"(hear ProbeA 0.00 -45.61 a0010:reWjzRU0x5PKEk)",
         {"(hear ProbeA 0.00 -45.61 a0010:reWjzRU0x5PKEk)"}},
        {"(a\"b c)", {"(a\"b c)"}},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(ParseAll(c.text), c.expected) << c.text;
    }
    // The length is given because a plain literal would end at the zero byte. Inside the text that
    // byte separates atoms just as a blank does.
    EXPECT_EQ(ParseAll(std::string("(a\0b)", 5)), (std::vector<std::string>{"(a b)"}));
}

TEST(SexpTruncation, UnbalancedOrCutTextEndsTheMessage)
{
    // An expression that is not closed is dropped, while those finished before it are kept. A
    // closing bracket without an opening one ends the message, so "(a)) (b)" gives only "(a)" and
    // ")(a)" gives nothing.
    struct Case
    {
        const char* text;
        std::vector<std::string> expected;
    } cases[] = {
        {"(a (b 1)", {}}, {"(time (now 1))(GS (t 0", {"(time (now 1))"}},
        {"(", {}},        {"(a)) (b)", {"(a)"}},
        {")(a)", {}},     {"(a) (", {"(a)"}},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(ParseAll(c.text), c.expected) << c.text;
    }
}

TEST(SexpTruncation, LengthBoundsTheTextEvenWhenMoreFollows)
{
    const std::string text = "(a b)(c d)";
    pcont_t* cc = init_continuation(text.c_str());
    // Seven characters cover "(a b)(c". The first list is complete; the second is cut off within
    // the length, although its closing bracket follows in memory, and so gives null.
    sexp_t* sx = iparse_sexp(text.c_str(), 7, cc);
    ASSERT_NE(sx, nullptr);
    EXPECT_EQ(Render(sx), "(a b)");
    destroy_sexp(sx);
    EXPECT_EQ(iparse_sexp(text.c_str(), 7, cc), nullptr);
    destroy_continuation(cc);

    // The end of the text completes an atom at the top level, unlike an open list, which is
    // dropped there.
    EXPECT_EQ(ParseAll(std::string("atom")), std::vector<std::string>{"atom"});
}

TEST(SexpRobustness, DeepNestingNeitherOverflowsNorLeaks)
{
    // Deep enough that a parser or a release going one function call deeper per level would be
    // likely to run out of stack.
    const size_t depth = 200000;
    // All lists are still open when the text ends, so no expression comes out and the half-built
    // tree has to be given up.
    EXPECT_TRUE(ParseAll(std::string(depth, '(')).empty());

    const std::string balanced = std::string(depth, '(') + "x" + std::string(depth, ')');
    pcont_t* cc = init_continuation(balanced.c_str());
    sexp_t* sx = iparse_sexp(balanced.c_str(), balanced.size(), cc);
    ASSERT_NE(sx, nullptr);
    size_t lists = 0;
    const elt* e = sx;
    // Goes down through the first item of each list and stops at the atom x. The check in the loop
    // keeps it from following a null pointer if a level is missing.
    for (; e->ty == SEXP_LIST; e = e->list)
    {
        ++lists;
        ASSERT_NE(e->list, nullptr);
    }
    EXPECT_EQ(lists, depth);
    EXPECT_STREQ(e->val, "x");
    destroy_sexp(sx);
    EXPECT_EQ(iparse_sexp(balanced.c_str(), balanced.size(), cc), nullptr);
    destroy_continuation(cc);
}

TEST(SexpRobustness, NullArgumentsGiveNothing)
{
    // Covers a missing continuation, a missing text and a missing tree. None of them may crash,
    // and the first two give null.
    EXPECT_EQ(iparse_sexp("(a)", 3, nullptr), nullptr);
    pcont_t* cc = init_continuation(nullptr);
    EXPECT_EQ(iparse_sexp(nullptr, 3, cc), nullptr);
    destroy_continuation(cc);
    destroy_sexp(nullptr);
}

TEST(SexpBuffers, AtomBuffersStartSmallAndGrowInSteps)
{
    // A first size of 10 and a growth step of 512.
    set_parser_buffer_params(10, 512);
    const std::string text = "(abc " + std::string(20, 'x') + " " + std::string(9, 'y') + ")";
    pcont_t* cc = init_continuation(text.c_str());
    sexp_t* sx = iparse_sexp(text.c_str(), text.size(), cc);
    ASSERT_NE(sx, nullptr);
    const elt* a = sx->list;
    // "abc" fits into the first 10 bytes. Twenty characters do not, so that buffer grows once to
    // 10 + 512 = 522. Nine characters and the terminator take exactly 10 and need no growth.
    EXPECT_EQ(a->val_allocated, 10u);
    EXPECT_EQ(a->next->val_allocated, 522u);
    EXPECT_EQ(a->next->val_used, 20u);
    EXPECT_EQ(a->next->next->val_allocated, 10u);
    destroy_sexp(sx);
    destroy_continuation(cc);
}

// Released elements and their buffers are read into again: texts of every shape, one after the other,
// still give exactly their own trees, every atom's buffer follows the size rule and no list keeps a text.
TEST(SexpBuffers, ReleasedElementsServeLaterTextsUnchanged)
{
    // The sizes are set without a continuation, so they are not tied to one parser; the test sets
    // them itself and does not rely on another test having run first.
    set_parser_buffer_params(10, 512);
    // Thirty characters go past the first buffer size, so each text with this atom leaves a grown
    // buffer behind.
    const std::string longAtom(30, 'w');
    struct Case
    {
        std::string text;
        std::string tree; // rendered, top-level expressions separated by a blank
    };
    // The texts differ in depth, in number of items and in atom length, so that an element
    // released by one of them is likely to be needed in another role by the next.
    const std::vector<Case> cases = {
        {"(time (now 12.34))(GS (t 0.00) (pm PlayOn))", "(time (now 12.34)) (GS (t 0.00) (pm PlayOn))"},
        {"(See (B (pol 1.89 0.21 -57.87)) (P (team ProbeB) (id 1) (head (pol 1 2 3))))",
         "(See (B (pol 1.89 0.21 -57.87)) (P (team ProbeB) (id 1) (head (pol 1 2 3))))"},
        {"(hear ProbeA 0.00 -45.61 " + longAtom + ")", "(hear ProbeA 0.00 -45.61 " + longAtom + ")"},
        {"(a (b (c (d (e)))) ((f))  () " + longAtom + " g)",
         "(a (b (c (d (e)))) ((f)) () " + longAtom + " g)"},
        {"lone (x " + longAtom + ")(y)", "lone (x " + longAtom + ") (y)"},
    };
    // Later rounds begin with whatever the last text of the round before released, which the first
    // round cannot show.
    for (int round = 0; round < 3; ++round)
    {
        for (const Case& c : cases)
        {
            const std::string& text = c.text;
            SCOPED_TRACE(text);
            pcont_t* cc = init_continuation(text.c_str());
            std::string rendered;
            for (sexp_t* sx = iparse_sexp(text.c_str(), text.size(), cc); sx != nullptr;
                 sx = iparse_sexp(text.c_str(), text.size(), cc))
            {
                // A stack of pending elements visits the whole tree without recursion; the order
                // does not matter, as each element is checked by itself.
                std::vector<const elt*> pending = {sx};
                while (!pending.empty())
                {
                    const elt* e = pending.back();
                    pending.pop_back();
                    if (e->ty == SEXP_LIST)
                    {
                        // A list must not keep a text buffer from an earlier use as an atom, and
                        // an atom below must not keep a child list.
                        EXPECT_EQ(e->val, nullptr);
                        for (const elt* child = e->list; child != nullptr; child = child->next)
                        {
                            pending.push_back(child);
                        }
                    }
                    else
                    {
                        EXPECT_EQ(e->list, nullptr);
                        // Nine characters and the terminator still fit into 10 bytes; from ten
                        // characters on the buffer has to be 522. A larger buffer taken over from
                        // an earlier long atom would fail here.
                        EXPECT_EQ(e->val_allocated, e->val_used < 10 ? 10u : 522u) << e->val;
                        EXPECT_EQ(std::strlen(e->val), e->val_used);
                    }
                }
                EXPECT_EQ(sx->next, nullptr);
                rendered += (rendered.empty() ? "" : " ") + Render(sx);
                destroy_sexp(sx);
            }
            destroy_continuation(cc);
            EXPECT_EQ(rendered, c.tree);
        }
    }
}

TEST(SexpStructure, DestroyLeavesTheExpressionsOwnNextAlone)
{
    const std::string text = "(a (b c) d)(e f)";
    pcont_t* cc = init_continuation(text.c_str());
    sexp_t* first = iparse_sexp(text.c_str(), text.size(), cc);
    sexp_t* second = iparse_sexp(text.c_str(), text.size(), cc);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // The parser leaves this link null, so the test sets it by hand to see whether the release
    // follows it. Only what lies below the first expression may go.
    first->next = second;
    destroy_sexp(first);
    // Still alive and whole: releasing it again would be a double free otherwise.
    EXPECT_EQ(Render(second), "(e f)");
    destroy_sexp(second);
    destroy_continuation(cc);
}

// Heard text may hold brackets; its list still ends where the next list begins.
TEST(SexpTextList, BracketsInsideItsAtomsStayThere)
{
    // A closing bracket ends a text list only if a new list or the end of the text follows, with
    // blanks allowed between. In "ab)cd)(GYR" the first bracket is followed by c and stays in the
    // atom, and the second is followed by "(" and closes. In "ab))  (x)" the first is followed by
    // another bracket and stays, and the second closes.
    struct Case
    {
        const char* text;
        std::vector<std::string> expected; // a text list rendered with its atoms between '|'
    } cases[] = {
        {"(hear A 1 -45 ab)cd)(GYR (rt 1))", {"hear|A|1|-45|ab)cd", "(GYR (rt 1))"}},
        {"(hear A 1 -45 ab(cd)(GYR (rt 1))", {"hear|A|1|-45|ab(cd", "(GYR (rt 1))"}},
        {"(hear A 1 -45 ab(cd)ef)(GYR (rt 1))", {"hear|A|1|-45|ab(cd)ef", "(GYR (rt 1))"}},
        {"(hear A 1 -45 ab))  (x)", {"hear|A|1|-45|ab)", "(x)"}},
        {"(hear 1 self ()", {"hear|1|self|("}},
        {"(hear 1 self x)y) \n", {"hear|1|self|x)y"}},
        // A ')(' inside the text ends it there; what follows is read as lists of its own.
        {"(hear 1 self a)(b)(c)", {"hear|1|self|a", "(b)", "(c)"}},
        // Only a top-level list with that head is a text list.
        {"(x (hear a)b) c)", {"(x (hear a) b)", "c"}},
        {"(hearing a)b)", {"(hearing a)", "b"}},
    };
    for (const auto& c : cases)
    {
        // In "(x (hear a)b) c)" the hear list is nested and follows the ordinary rule: its bracket
        // closes at once, b becomes an item of x, c stands alone, and the last bracket, which has
        // no partner, ends the message.
        EXPECT_EQ(ParseAll(c.text, "hear"), c.expected) << c.text;
    }
}

TEST(SexpTextList, UnclosedTextListEndsTheText)
{
    // Without a closing bracket the text list is dropped like any other open list, and the
    // finished "(a)" before it stays.
    EXPECT_EQ(ParseAll("(a)(hear 1 self ab", "hear"), std::vector<std::string>{"(a)"});
    EXPECT_EQ(ParseAll("(hear", "hear"), std::vector<std::string>{});
}
