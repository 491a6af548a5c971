/*
 * Explicitly instantiates LinearSmoothedValue for float and double samples.
 */
namespace juce::kavo
{

template class LinearSmoothedValue<float>;
template class LinearSmoothedValue<double>;

} // namespace juce::kavo
