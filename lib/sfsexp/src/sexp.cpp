#include "sfsexp/sexp.h"

#include <cstring>
#include <utility>
#include <vector>

namespace
{

size_t sInitialAtomSize = 10;
size_t sAtomGrowSize = 512;

bool isDelimiter(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v' || c == '\0';
}

bool endsAtom(char c)
{
    return isDelimiter(c) || c == '(' || c == ')';
}

size_t skipDelimiters(const char* text, size_t i, size_t length)
{
    while (i < length && isDelimiter(text[i]))
    {
        ++i;
    }
    return i;
}

size_t atomEnd(const char* text, size_t i, size_t length)
{
    while (i < length && !endsAtom(text[i]))
    {
        ++i;
    }
    return i;
}

elt* newAtom(const char* text, size_t begin, size_t end)
{
    const size_t used = end - begin;
    size_t allocated = sInitialAtomSize;
    if (sAtomGrowSize == 0)
    {
        allocated = used + 1;
    }
    while (allocated < used + 1)
    {
        allocated += sAtomGrowSize;
    }
    elt* atom = new elt;
    atom->ty = SEXP_VALUE;
    atom->val = new char[allocated];
    std::memcpy(atom->val, text + begin, used);
    atom->val[used] = '\0';
    atom->val_used = used;
    atom->val_allocated = allocated;
    return atom;
}

elt* newList()
{
    elt* list = new elt;
    list->ty = SEXP_LIST;
    return list;
}

void append(std::pair<elt*, elt*>& list, elt* element)
{
    if (list.second == nullptr)
    {
        list.first->list = element;
    }
    else
    {
        list.second->next = element;
    }
    list.second = element;
}

bool closesTextList(const char* text, size_t i, size_t length)
{
    const size_t after = skipDelimiters(text, i + 1, length);
    return after >= length || text[after] == '(';
}

bool isTextListHead(const elt* head, const char* textListHead)
{
    return textListHead != nullptr && head->ty == SEXP_VALUE && std::strcmp(head->val, textListHead) == 0;
}

// The text cannot hold another complete expression: every later call gives nothing.
sexp_t* finish(pcont_t* cc, size_t length, sexp_t* partial)
{
    destroy_sexp(partial);
    cc->finished = true;
    cc->pos = length;
    return nullptr;
}

// The rest of a text list after its head: atoms end at blanks, and at a ')' only where it closes the list,
// so that brackets inside a heard text cannot end the list early or open one that never closes.
sexp_t* readTextList(const char* text, size_t i, size_t length, pcont_t* cc, std::pair<elt*, elt*> list)
{
    while (true)
    {
        i = skipDelimiters(text, i, length);
        if (i >= length)
        {
            return finish(cc, length, list.first);
        }
        if (text[i] == ')' && closesTextList(text, i, length))
        {
            cc->pos = i + 1;
            return list.first;
        }
        size_t end = i;
        while (end < length && !isDelimiter(text[end]) &&
               !(text[end] == ')' && closesTextList(text, end, length)))
        {
            ++end;
        }
        append(list, newAtom(text, i, end));
        i = end;
    }
}

} // namespace

void set_parser_buffer_params(size_t initialSize, size_t growSize)
{
    sInitialAtomSize = initialSize;
    sAtomGrowSize = growSize;
}

pcont_t* init_continuation(const char* text)
{
    pcont_t* cc = new pcont_t;
    cc->text = text;
    return cc;
}

void destroy_continuation(pcont_t* cc)
{
    delete cc;
}

sexp_t* iparse_sexp(const char* text, size_t length, pcont_t* cc)
{
    if (cc == nullptr)
    {
        return nullptr;
    }
    if (text == nullptr || cc->finished || cc->pos >= length)
    {
        return finish(cc, length, nullptr);
    }
    size_t i = skipDelimiters(text, cc->pos, length);
    if (i >= length || text[i] == ')')
    {
        return finish(cc, length, nullptr);
    }
    if (text[i] != '(')
    {
        const size_t end = atomEnd(text, i, length);
        cc->pos = end;
        return newAtom(text, i, end);
    }

    // Iterative, so that deep nesting in garbled input cannot exhaust the call stack.
    sexp_t* root = newList();
    std::vector<std::pair<elt*, elt*>> open{{root, nullptr}}; // list and its last element
    ++i;
    while (true)
    {
        i = skipDelimiters(text, i, length);
        if (i >= length)
        {
            return finish(cc, length, root);
        }
        if (text[i] == ')')
        {
            open.pop_back();
            ++i;
            if (open.empty())
            {
                cc->pos = i;
                return root;
            }
            continue;
        }
        elt* element = nullptr;
        if (text[i] == '(')
        {
            element = newList();
            ++i;
        }
        else
        {
            const size_t end = atomEnd(text, i, length);
            element = newAtom(text, i, end);
            i = end;
        }
        std::pair<elt*, elt*>& top = open.back();
        append(top, element);
        if (open.size() == 1 && root->list == element && isTextListHead(element, cc->textListHead))
        {
            return readTextList(text, i, length, cc, top);
        }
        if (element->ty == SEXP_LIST)
        {
            open.emplace_back(element, nullptr);
        }
    }
}

void destroy_sexp(sexp_t* sx)
{
    if (sx == nullptr)
    {
        return;
    }
    // The expression's own next belongs to whoever links it; only what hangs below it is released.
    std::vector<elt*> pending;
    if (sx->list != nullptr)
    {
        pending.push_back(sx->list);
    }
    delete[] sx->val;
    delete sx;
    while (!pending.empty())
    {
        elt* e = pending.back();
        pending.pop_back();
        if (e->list != nullptr)
        {
            pending.push_back(e->list);
        }
        if (e->next != nullptr)
        {
            pending.push_back(e->next);
        }
        delete[] e->val;
        delete e;
    }
}
