// Packs a float into four printable characters for team messages, and back.
#pragma once

// Characters c0..c3 of the packed form sit in bits 0-7, 8-15, 16-23 and 24-31, c0 first in a message.
// Magnitudes from 2^-15 up to below 2^16 come back with a relative error below 2^-18; smaller ones are
// sent as zero (which comes back as 2^-15), larger ones as the largest magnitude that fits.
unsigned long float2ul(float value);
float ul2float(unsigned long packed);
