namespace juce::kavo
{

template class TPTFilterSVF<float>;

} // namespace juce::kavo
