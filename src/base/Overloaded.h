#pragma once

namespace kvx::base {

// One visitor from several lambdas, for std::visit over a variant: a variant
// alternative that no lambda takes does not compile, so a new alternative
// cannot be forgotten by a visitor without a catch-all.
template <class... Handlers>
struct Overloaded : Handlers... {
    using Handlers::operator()...;
};
template <class... Handlers>
Overloaded(Handlers...) -> Overloaded<Handlers...>;

} // namespace kvx::base
