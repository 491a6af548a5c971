namespace juce::kavo
{

template class IIRFilter<float>;

} // namespace juce::kavo
