/*
 * Explicitly instantiates LogSmoothedValue for float and double samples.
 */
namespace juce::kavo
{

template class LogSmoothedValue<float>;
template class LogSmoothedValue<double>;

} // namespace juce::kavo
