#pragma once
// What an operation gives back: its value, or the problem that kept it from
// being made. One vocabulary for every layer, in place of bools, error
// numbers, texts that are empty on success and out-parameters.
//
//   Result<std::string> start = resolveStartFile(given);
//   if (!start) return start.problem();      // a Problem converts to any Result
//   use(*start);
//
//   Status saved = save(...);                // Result<void>: done, or why not
#include <string>
#include <utility>
#include <variant>

namespace dudaz {

/// Why something could not be done, in words the user is shown, and where.
struct Problem {
    std::string message;
    std::string path;  // the file it is about; empty when none
    int line = 0;      // the line of that file, from 1; 0 when none
    int error = 0;     // the system's errno when one caused it; 0 when none
    friend bool operator==(const Problem&, const Problem&) = default;
};

template <class T = void>
class [[nodiscard]] Result {
public:
    Result(T value) : v_(std::in_place_index<0>, std::move(value)) {}
    Result(Problem problem) : v_(std::in_place_index<1>, std::move(problem)) {}

    bool ok() const { return v_.index() == 0; }
    explicit operator bool() const { return ok(); }

    /// The value; only when ok().
    const T& value() const& { return std::get<0>(v_); }
    T& value() & { return std::get<0>(v_); }
    T&& value() && { return std::get<0>(std::move(v_)); }
    const T& operator*() const& { return value(); }
    T& operator*() & { return value(); }
    const T* operator->() const { return &value(); }
    T* operator->() { return &value(); }

    /// The problem; only when !ok().
    const Problem& problem() const { return std::get<1>(v_); }
    const std::string& message() const { return problem().message; }

private:
    std::variant<T, Problem> v_;
};

/// Done, or the problem.
template <>
class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Problem problem) : problem_(std::move(problem)), failed_(true) {}

    bool ok() const { return !failed_; }
    explicit operator bool() const { return ok(); }
    /// The problem; empty when ok().
    const Problem& problem() const { return problem_; }
    const std::string& message() const { return problem_.message; }

private:
    Problem problem_;
    bool failed_ = false;
};

using Status = Result<void>;

}  // namespace dudaz
