// S-expression reader for simulator messages: one top-level expression per call, bounded by the given length.
#pragma once

#include <cstddef>

enum elt_t
{
    SEXP_VALUE,
    SEXP_LIST
};

// One parsed element: an atom with its text, or a list with its first element; siblings are linked by next.
struct elt
{
    elt_t ty = SEXP_VALUE;
    char* val = nullptr;      // atom text, NUL-terminated; null for a list
    size_t val_used = 0;      // bytes of text, without the terminator
    size_t val_allocated = 0; // bytes reserved for the text
    elt* list = nullptr;      // first element of a list; null for an empty list or an atom
    elt* next = nullptr;      // next sibling
};

typedef elt sexp_t;

// Read position in one text; the text itself stays owned by the caller.
struct pcont_t
{
    const char* text = nullptr;
    size_t pos = 0;        // offset of the next unread byte
    bool finished = false; // an incomplete or unbalanced expression ended the text
    // A top-level list headed by this atom holds atoms only, and they may carry brackets: the list ends at
    // the first ')' that is followed, after blanks, by '(' or by the end of the text. Null: no such list.
    const char* textListHead = nullptr;
};

// Atom buffers start at initialSize bytes and grow in steps of growSize bytes; process-wide.
void set_parser_buffer_params(size_t initialSize, size_t growSize);

pcont_t* init_continuation(const char* text);
void destroy_continuation(pcont_t* cc);

// The next top-level expression of text[0, length) after the continuation's position, or null at the end.
// A list that is not closed before the end, or a stray ')', ends the text: null, and every later call is
// null. Bytes at or past length are never read.
sexp_t* iparse_sexp(const char* text, size_t length, pcont_t* cc);

// Releases an expression with all its elements and siblings linked below it (not its own next).
void destroy_sexp(sexp_t* sx);
