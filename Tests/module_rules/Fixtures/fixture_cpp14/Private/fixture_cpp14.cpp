// Fold expressions and a message-less static_assert arrived in C++17.
template <typename... T>
constexpr int FixtureSum(T... Values) { return (Values + ... + 0); }
static_assert(FixtureSum(1, 2, 3) == 6);
