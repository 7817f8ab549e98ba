#pragma once

#include "DspPrimitives.h"
#include "parameters/ParameterTable.h"

#include <array>

using LinearSmoother = OvSmoothedValue<juce::ValueSmoothingTypes::Linear>;
using MultiplicativeSmoother = OvSmoothedValue<juce::ValueSmoothingTypes::Multiplicative>;

namespace WorkingRateSlots
{
constexpr int count (Smoothing smoothing)
{
    int n = 0;
    for (const auto& spec : kParameterTable)
        n += spec.smoothing == smoothing ? 1 : 0;
    return n;
}

inline constexpr int kLinear = count (Smoothing::workingRate);
inline constexpr int kMultiplicative = count (Smoothing::workingRateMultiplicative);
inline constexpr int kAll = kLinear + kMultiplicative;

constexpr int slotOf (ParamId id)
{
    const auto smoothing = ovSpec (id).smoothing;

    if (smoothing != Smoothing::workingRate && smoothing != Smoothing::workingRateMultiplicative)
        return -1;

    int slot = smoothing == Smoothing::workingRate ? 0 : kLinear;

    for (const auto& spec : kParameterTable)
    {
        if (spec.index == id)
            return slot;

        slot += spec.smoothing == smoothing ? 1 : 0;
    }

    return -1;
}

/** Every parameter's slot, worked out once at compile time. */
inline constexpr std::array<int, kNumParameters> kSlots = []
{
    std::array<int, kNumParameters> slots {};
    for (const auto& spec : kParameterTable)
        slots[(std::size_t) spec.index] = slotOf (spec.index);
    return slots;
}();

/** The slot of a working-rate parameter: the linear ones in table order, then the
    multiplicative ones; -1 for any other parameter. A table lookup, so that a constant id
    costs nothing in the per-sample loop. */
constexpr int of (ParamId id) { return kSlots[(std::size_t) id]; }

/** The working-rate parameters by slot. */
inline constexpr std::array<ParamId, kAll> kParameters = []
{
    std::array<ParamId, kAll> ids {};
    for (const auto& spec : kParameterTable)
        if (of (spec.index) >= 0)
            ids[(std::size_t) of (spec.index)] = spec.index;
    return ids;
}();
} // namespace WorkingRateSlots

/** One working-rate sample's smoothed controls, by parameter. The values are the smoothed
    targets the slice set, which for stereo, symmetry and fbAmount are derived from the
    parameter (a phase in cycles, the drifted bias, the drifted feedback gain). */
struct WorkingControls
{
    std::array<float, WorkingRateSlots::kAll> values {};

    float operator[] (ParamId id) const noexcept { return values[(std::size_t) WorkingRateSlots::of (id)]; }
};

/** The 20 ms smoothers of the working-rate parameters, advanced once per working-rate sample.
    After construction the linear ones hold 0 and the multiplicative ones 1. */
class WorkingRateSmoothers
{
    // Defined first: the members below deduce their result types from it.
    /** Calls f with the smoother of a working-rate parameter. */
    template <typename Self, typename Function>
    static decltype (auto) visit (Self& self, ParamId id, Function&& f) noexcept
    {
        const int slot = WorkingRateSlots::of (id);
        jassert (slot >= 0);

        if (slot < WorkingRateSlots::kLinear)
            return f (self.linear[(std::size_t) slot]);

        return f (self.multiplicative[(std::size_t) (slot - WorkingRateSlots::kLinear)]);
    }

public:
    /** Every ramp to floor(0.02 x rate) steps, each jumping to its present target. */
    void reset (double workingRate) noexcept
    {
        for (auto& s : linear)
            s.reset (workingRate, 0.02);
        for (auto& s : multiplicative)
            s.reset (workingRate, 0.02);

        requestedValid.fill (false);
    }

    bool anySmoothing() const noexcept
    {
        for (const auto& s : linear)
            if (s.isSmoothing())
                return true;
        for (const auto& s : multiplicative)
            if (s.isSmoothing())
                return true;
        return false;
    }

    void setTarget (ParamId id, float target) noexcept
    {
        // The same finite target asked for again leaves the smoother as it is (the first request
        // set it, or found it approximately there already), so the request is skipped.
        const auto slot = (std::size_t) WorkingRateSlots::of (id);

        if (requestedValid[slot] && ovBitsOf (requested[slot]) == ovBitsOf (target) && std::isfinite (target))
            return;

        requested[slot] = target;
        requestedValid[slot] = true;
        visit (*this, id, [target] (auto& s) { s.setTargetValue (target); });
    }

    void jumpTo (ParamId id, float value) noexcept
    {
        requestedValid[(std::size_t) WorkingRateSlots::of (id)] = false;
        visit (*this, id, [value] (auto& s) { s.setCurrentAndTargetValue (value); });
    }

    /** Advances every smoother by one step. */
    WorkingControls next() noexcept
    {
        WorkingControls c;
        for (std::size_t i = 0; i < linear.size(); ++i)
            c.values[i] = linear[i].getNextValue();
        for (std::size_t i = 0; i < multiplicative.size(); ++i)
            c.values[linear.size() + i] = multiplicative[i].getNextValue();
        return c;
    }

    /** Advances one smoother by one step. */
    float next (ParamId id) noexcept { return visit (*this, id, [] (auto& s) { return s.getNextValue(); }); }

    /** Advances every smoother but those of the oscillator's controls (fine tune and the stereo
        offset, which the loop advances on their own) by one step. The skipped entries of c are
        left as they were. */
    void nextButOscillator (WorkingControls& c) noexcept
    {
        constexpr auto fine = (std::size_t) WorkingRateSlots::of (ParamId::oscFine);
        constexpr auto stereo = (std::size_t) WorkingRateSlots::of (ParamId::stereo);
        static_assert (fine < (std::size_t) WorkingRateSlots::kLinear && stereo < (std::size_t) WorkingRateSlots::kLinear);

        for (std::size_t i = 0; i < linear.size(); ++i)
            if (i != fine && i != stereo)
                c.values[i] = linear[i].getNextValue();

        for (std::size_t i = 0; i < multiplicative.size(); ++i)
            c.values[linear.size() + i] = multiplicative[i].getNextValue();
    }

    WorkingControls targets() const noexcept
    {
        WorkingControls c;
        for (std::size_t i = 0; i < linear.size(); ++i)
            c.values[i] = linear[i].getTargetValue();
        for (std::size_t i = 0; i < multiplicative.size(); ++i)
            c.values[linear.size() + i] = multiplicative[i].getTargetValue();
        return c;
    }

    float currentValue (ParamId id) const noexcept { return visit (*this, id, [] (auto& s) { return s.getCurrentValue(); }); }
    float targetValue (ParamId id) const noexcept { return visit (*this, id, [] (auto& s) { return s.getTargetValue(); }); }
    bool isSmoothing (ParamId id) const noexcept { return visit (*this, id, [] (auto& s) { return s.isSmoothing(); }); }

private:
    std::array<LinearSmoother, WorkingRateSlots::kLinear> linear {};
    std::array<MultiplicativeSmoother, WorkingRateSlots::kMultiplicative> multiplicative {};

    // The target last asked for by setTarget(), per slot, while no jump or reset came after it.
    std::array<float, WorkingRateSlots::kAll> requested {};
    std::array<bool, WorkingRateSlots::kAll> requestedValid {};
};
