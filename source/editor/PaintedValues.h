#pragma once

#include <cstring>

/** The values a display last painted over its whole area, to tell whether a repaint would
    change its picture. Values is a plain struct or array of floats. */
template <typename Values>
class PaintedValues
{
public:
    /** True when the display shows these values everywhere. Bit for bit, so that a value that
        is not a number compares equal to itself. */
    bool shows (const Values& values) const noexcept
    {
        return valid && std::memcmp (&values, &painted, sizeof (Values)) == 0;
    }

    /** After a paint with these values: a paint of part of the display shows other values only
        there, so the rest still has to be painted with them. */
    void remember (const Values& values, bool wholeDisplay) noexcept
    {
        if (wholeDisplay)
        {
            painted = values;
            valid = true;
        }
        else if (! shows (values))
        {
            valid = false;
        }
    }

private:
    Values painted {};
    bool valid = false;
};
