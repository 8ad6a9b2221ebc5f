// Closed interval that clamps head commands into what the joints can reach.
#pragma once

template <typename T> class Range
{
  public:
    Range() : min(T()), max(T()) {}
    Range(T lower, T upper) : min(lower), max(upper) {}

    T limit(T value) const
    {
        if (value < min)
        {
            return min;
        }
        if (value > max)
        {
            return max;
        }
        return value;
    }

    T min;
    T max;
};

extern template class Range<float>;
