#pragma once

#include <tervane_dsp/tervane_dsp.h>

/** An all-pass of the reverb on a line of its own, with its coefficient and its form.

    Standard form: read d, write w = x - g d, output g w + d. Inverted form: read d, write
    w = x + g d, output d - g w, which is the standard form with the coefficient negated: the
    sign is folded into the stored coefficient, so both forms share one exact computation.

    The line is called with its qualified name: the per-sample calls bind statically instead of
    going through the line's virtual table.
*/
template <typename Line>
class TankAllPass
{
public:
    enum class Form
    {
        standard,
        inverted
    };

    TankAllPass (int capacity, Form formToUse) :
        line (capacity),
        sign (formToUse == Form::standard ? 1.0f : -1.0f)
    {
    }

    void setCoefficient (float newCoefficient) noexcept { signedCoefficient = sign * newCoefficient; }

    /** One sample through the all-pass, the line read at this delay (negative: its stored one). */
    float process (float input, float delay) noexcept
    {
        const auto delayed = line.Line::popSample (0, delay, true);
        const auto written = input - signedCoefficient * delayed;
        line.Line::pushSample (0, written, -1, true);
        return signedCoefficient * written + delayed;
    }

    Line line;

private:
    const float sign;
    float signedCoefficient = 0.0f;
};
