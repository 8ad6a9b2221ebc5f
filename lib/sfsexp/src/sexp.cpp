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

// Released elements wait in these two chains (linked through next) for the next expressions, atoms with
// their text buffers: the trees of one message are built and released every cycle, so once the first
// messages are read nothing more is allocated. Bounded by the largest tree ever read.
elt* sSpareAtoms = nullptr;
elt* sSpareLists = nullptr;

elt* takeSpare(elt*& chain)
{
    elt* e = chain;
    chain = e->next;
    e->list = nullptr;
    e->next = nullptr;
    return e;
}

size_t atomBufferSize(size_t used)
{
    if (sAtomGrowSize == 0)
    {
        return used + 1;
    }
    size_t allocated = sInitialAtomSize;
    while (allocated < used + 1)
    {
        allocated += sAtomGrowSize;
    }
    return allocated;
}

elt* newAtom(const char* text, size_t begin, size_t end)
{
    const size_t used = end - begin;
    const size_t allocated = atomBufferSize(used);
    elt* atom = sSpareAtoms != nullptr ? takeSpare(sSpareAtoms)
                                       : (sSpareLists != nullptr ? takeSpare(sSpareLists) : new elt);
    // A kept buffer of another size is replaced, so that every atom's buffer follows the size rule.
    if (atom->val == nullptr || atom->val_allocated != allocated)
    {
        delete[] atom->val;
        atom->val = new char[allocated];
        atom->val_allocated = allocated;
    }
    atom->ty = SEXP_VALUE;
    std::memcpy(atom->val, text + begin, used);
    atom->val[used] = '\0';
    atom->val_used = used;
    return atom;
}

elt* newList()
{
    elt* list = nullptr;
    if (sSpareLists != nullptr)
    {
        list = takeSpare(sSpareLists);
    }
    else if (sSpareAtoms != nullptr)
    {
        list = takeSpare(sSpareAtoms);
        delete[] list->val;
        list->val = nullptr;
        list->val_used = 0;
        list->val_allocated = 0;
    }
    else
    {
        list = new elt;
    }
    list->ty = SEXP_LIST;
    return list;
}

void release(elt* e)
{
    elt*& chain = e->val != nullptr ? sSpareAtoms : sSpareLists;
    e->list = nullptr;
    e->next = chain;
    chain = e;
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

    // Iterative, so that deep nesting in garbled input cannot exhaust the call stack; the stack of open
    // lists keeps its storage from call to call.
    sexp_t* root = newList();
    static std::vector<std::pair<elt*, elt*>> open; // list and its last element
    open.clear();
    open.emplace_back(root, nullptr);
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
    static std::vector<elt*> pending;
    pending.clear();
    if (sx->list != nullptr)
    {
        pending.push_back(sx->list);
    }
    release(sx);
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
        release(e);
    }
}
