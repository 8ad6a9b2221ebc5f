/*
 * Converts the message record to and from a fixed byte layout: side letter, three player
 * characters, then x and y of the target and of the ball, 4 bytes each from offsets 4, 8, 12 and
 * 16. encode and decode must keep the same order and widths. The position bytes can be zero, so
 * the text has to be handled by its length, not as a C string.
 */
#include "Utilities/TeamMessage.h"

#include "Utilities/FloatCodec.h"

namespace
{
constexpr int maxUnum = 11;
constexpr std::size_t floatLength = 4;

char unumCharacter(int unum)
{
    return static_cast<char>('0' + unum);
}

// Uniform numbers 10 and 11 travel as ':' and ';'; anything outside 1..11 is no player.
bool unumOf(char c, int& unum)
{
    const int n = static_cast<unsigned char>(c) - '0';
    if (n < 1 || n > maxUnum)
    {
        return false;
    }
    unum = n;
    return true;
}

void appendFloat(std::string& text, float value)
{
    const unsigned long packed = float2ul(value);
    for (std::size_t i = 0; i < floatLength; ++i)
    {
        // The lowest byte goes first, whatever the host's byte order: a packed 0x41200000 is
        // appended as 00 00 20 41.
        text += static_cast<char>((packed >> (8 * i)) & 0xffu);
    }
}

float readFloat(std::string const& text, std::size_t first)
{
    unsigned long packed = 0;
    for (std::size_t i = 0; i < floatLength; ++i)
    {
        // Without the unsigned char step a byte above 127 could be sign-extended and set all the
        // bits above it.
        packed |= static_cast<unsigned long>(static_cast<unsigned char>(text[first + i])) << (8 * i);
    }
    return ul2float(packed);
}
} // namespace

TeamMessage::TeamMessage() : side(0), target(0), forward1(0), forward2(0)
{
}

std::string TeamMessage::encode(int teamIndex) const
{
    std::string text;
    const char letter = sideLetter(teamIndex);
    if (letter != 0)
    {
        text += letter;
        // The numbers are written unchecked; one left at 0 becomes '0', which decode refuses.
        text += unumCharacter(target);
        text += unumCharacter(forward1);
        text += unumCharacter(forward2);
    }
    appendFloat(text, targetPos.x());
    appendFloat(text, targetPos.y());
    appendFloat(text, ballPos.x());
    appendFloat(text, ballPos.y());
    return text;
}

bool TeamMessage::decode(std::string const& text)
{
    int t = 0;
    int f1 = 0;
    int f2 = 0;
    // The length is tested first, which makes the indexing here and the reads up to byte 19 valid.
    // The numbers go to locals until all three have passed.
    if (text.size() != fullLength || (text[0] != 'l' && text[0] != 'r') || !unumOf(text[1], t) ||
        !unumOf(text[2], f1) || !unumOf(text[3], f2))
    {
        return false;
    }
    side = text[0];
    target = t;
    forward1 = f1;
    forward2 = f2;
    targetPos.Set(readFloat(text, 4), readFloat(text, 8), 0.0f);
    ballPos.Set(readFloat(text, 12), readFloat(text, 16), 0.0f);
    return true;
}

int TeamMessage::scheduledTeammate(int sayCount)
{
    // The second modulo brings negative counts into 0..19: -1 gives step 19 and teammate 11, 23
    // gives step 3 and teammate 3. Each teammate holds two consecutive steps.
    const int step = ((sayCount % scheduleLength) + scheduleLength) % scheduleLength;
    return 2 + step / 2;
}

char TeamMessage::sideLetter(int teamIndex)
{
    switch (teamIndex)
    {
    case 1:
        return 'l';
    case 2:
        return 'r';
    default:
        return 0;
    }
}
