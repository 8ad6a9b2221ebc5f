#include "Utilities/Str.h"

#include <cstdlib>
#include <utility>

Str::Str(std::string text) : mText(std::move(text))
{
}

bool Str::asBool() const
{
    return !(mText == "False" || mText == "0");
}

int Str::asInt() const
{
    return std::atoi(mText.c_str());
}

float Str::asFloat() const
{
    return static_cast<float>(std::atof(mText.c_str()));
}

std::string Str::asString() const
{
    return mText;
}
