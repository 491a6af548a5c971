/*
 * Explicit instantiations of DelayLine for float and double, each with all four interpolation
 * tags, so the header's template code is compiled here for those eight combinations.
 */
namespace juce::kavo
{

template class DelayLine<float, DelayLineInterpolationTypes::None>;
template class DelayLine<float, DelayLineInterpolationTypes::Linear>;
template class DelayLine<float, DelayLineInterpolationTypes::Lagrange3rd>;
template class DelayLine<float, DelayLineInterpolationTypes::Thiran>;
template class DelayLine<double, DelayLineInterpolationTypes::None>;
template class DelayLine<double, DelayLineInterpolationTypes::Linear>;
template class DelayLine<double, DelayLineInterpolationTypes::Lagrange3rd>;
template class DelayLine<double, DelayLineInterpolationTypes::Thiran>;

} // namespace juce::kavo
