/*
 * Stores a null name as empty, because std::string cannot take null.
 */
#include "xabsl/NamedItem.h"

namespace xabsl
{

NamedItem::NamedItem(char const* name) : mName(name != nullptr ? name : "")
{
}

} // namespace xabsl
