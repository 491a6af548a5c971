/*
 * Instantiates the slewed delay line for float with linear and Lagrange3rd reads.
 */
namespace juce::kavo
{

template class DelayLineSlew<float, DelayLineInterpolationTypes::Linear>;
template class DelayLineSlew<float, DelayLineInterpolationTypes::Lagrange3rd>;

} // namespace juce::kavo
