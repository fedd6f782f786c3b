// The few C++20 library pieces that the browser build's C++ library (LLVM 14's libc++) lacks,
// under one name that both standard libraries build: coroutine handles, three range algorithms,
// floating-point from_chars/to_chars and jthread. With a complete library each name is the
// standard one itself; the fallbacks below follow the standard's contract for what the code uses.
#pragma once

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <system_error>
#include <thread>
#include <type_traits>
#include <utility>

#if __has_include(<coroutine>)
#include <coroutine>
#define QUINTARO_STD_COROUTINE 1
#else
#include <experimental/coroutine>
#define QUINTARO_STD_COROUTINE 0
#endif

namespace compat {

// ---- Coroutines ----
#if QUINTARO_STD_COROUTINE
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
#else
// clang 14 compiles coroutines against std::experimental; the types are the same otherwise.
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
#endif

// ---- Range algorithms ----
namespace ranges {
#if defined(__cpp_lib_ranges)
using std::ranges::count;
using std::ranges::equal;
using std::ranges::find;
#else
// Whole-range forms over iterators; every range the code passes is borrowed (spans, containers
// by reference), so the returned iterator stays valid.
inline constexpr auto find = [](auto&& range, const auto& value) {
  return std::find(std::begin(range), std::end(range), value);
};
inline constexpr auto count = [](auto&& range, const auto& value) {
  return std::count(std::begin(range), std::end(range), value);
};
inline constexpr auto equal = [](auto&& a, auto&& b) {
  return std::equal(std::begin(a), std::end(a), std::begin(b), std::end(b));
};
#endif
}  // namespace ranges

// ---- Character conversion ----
// libstdc++ 11 and later have the floating-point forms; libc++ 14 has only the integer ones.
#if defined(__GLIBCXX__)
#define QUINTARO_FLOAT_CHARCONV 1
#else
#define QUINTARO_FLOAT_CHARCONV 0
#endif

namespace detail {

// The fallbacks, compiled with every library so that tests can hold them against the standard
// functions where those exist.

// std::from_chars for float or double in its general format: no leading space or '+', and no
// hexadecimal ("0x1" reads as 0, stopping at the 'x').
template <class T>
std::from_chars_result FromCharsFloat(const char* first, const char* last, T& value) {
  static_assert(std::is_same_v<T, float> || std::is_same_v<T, double>);
  const char* at = first;
  if (at != last && *at == '-') ++at;
  if (at == last || !(std::isdigit(static_cast<unsigned char>(*at)) || *at == '.' || *at == 'i' ||
                      *at == 'I' || *at == 'n' || *at == 'N')) {
    return {first, std::errc::invalid_argument};
  }
  std::string text(first, last);  // strtof needs a terminated string
  if (at + 1 < last && at[0] == '0' && (at[1] == 'x' || at[1] == 'X')) {
    text.resize(static_cast<std::size_t>(at - first) + 1);
  }
  char* end = nullptr;
  errno = 0;
  // Straight to the type: going through a wider one would round twice.
  const T parsed = std::is_same_v<T, float> ? std::strtof(text.c_str(), &end)
                                            : static_cast<T>(std::strtod(text.c_str(), &end));
  const std::size_t used = static_cast<std::size_t>(end - text.c_str());
  if (used == 0) return {first, std::errc::invalid_argument};
  // strtof reports ERANGE for subnormal results too; from_chars only for those it cannot hold
  // (rounded to zero or past the largest value).
  if (errno == ERANGE && (parsed == 0 || std::isinf(parsed))) {
    return {first + used, std::errc::result_out_of_range};
  }
  value = parsed;
  return {first + used, std::errc{}};
}

// std::to_chars(first, last, value, std::chars_format::scientific) for a float: the fewest
// significant digits that read back to the same value, "[-]d[.ddd]e±dd".
inline std::to_chars_result ToCharsScientific(char* first, char* last, float value) {
  char buffer[48];
  int length = 0;
  // Nine significant digits always round-trip a float; the first precision that does wins, and
  // printf's correctly rounded digits at that precision are the nearest such string.
  for (int precision = 0; precision <= 8; ++precision) {
    length = std::snprintf(buffer, sizeof buffer, "%.*e", precision, static_cast<double>(value));
    if (std::strtof(buffer, nullptr) == value) break;
  }
  if (length < 0 || length > last - first) return {last, std::errc::value_too_large};
  // The digits go from the scratch buffer to the caller's range (its parameter is named `first`).
  std::copy(buffer, buffer + length, first);  // NOLINT(readability-suspicious-call-argument)
  return {first + length, std::errc{}};
}

}  // namespace detail

template <class T>
std::from_chars_result from_chars(const char* first, const char* last, T& value) {
  if constexpr (std::is_floating_point_v<T> && !QUINTARO_FLOAT_CHARCONV) {
    return detail::FromCharsFloat(first, last, value);
  } else {
    return std::from_chars(first, last, value);
  }
}

inline std::to_chars_result to_chars_scientific(char* first, char* last, float value) {
#if QUINTARO_FLOAT_CHARCONV
  return std::to_chars(first, last, value, std::chars_format::scientific);
#else
  return detail::ToCharsScientific(first, last, value);
#endif
}

// ---- Threads ----
#if defined(__cpp_lib_jthread)
using std::jthread;
#else
// A thread joined when destroyed; no stop token (the code never asks for one).
class jthread {
 public:
  jthread() noexcept = default;
  template <class F, class... Args>
  explicit jthread(F&& f, Args&&... args)
      : thread_(std::forward<F>(f), std::forward<Args>(args)...) {}
  jthread(jthread&&) noexcept = default;
  jthread& operator=(jthread&& other) noexcept {
    if (thread_.joinable()) thread_.join();
    thread_ = std::move(other.thread_);
    return *this;
  }
  ~jthread() {
    if (thread_.joinable()) thread_.join();
  }
  bool joinable() const noexcept { return thread_.joinable(); }
  void join() { thread_.join(); }

 private:
  std::thread thread_;
};
#endif

}  // namespace compat
