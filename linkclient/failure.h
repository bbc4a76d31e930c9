// How a reader or a step that prints nothing tells why it gives no value: the
// exit code and the reason in words. Only the command, which knows the
// console and --json, says it.
#pragma once

#include "linkclient/outcomecode.h"

#include <QString>

#include <optional>
#include <utility>
#include <variant>

struct Failure {
    int exitCode = ExitBadInput;
    // Why, without the program's or the command's name in front.
    QString message;
    // Bad usage, which is said with a pointer to the command's --help.
    bool badUsage = false;
};

// Bad usage: exit code 2.
inline Failure usageFailure(const QString &message) { return {ExitBadInput, message, true}; }

// Either the value or the failure.
template <typename T> class [[nodiscard]] Result
{
public:
    Result(const T &value) : state(value) {}
    Result(T &&value) : state(std::move(value)) {}
    Result(Failure failure) : state(std::move(failure)) {}

    explicit operator bool() const { return std::holds_alternative<T>(state); }
    T &operator*() { return std::get<T>(state); }
    const T &operator*() const { return std::get<T>(state); }
    T *operator->() { return &std::get<T>(state); }
    const T *operator->() const { return &std::get<T>(state); }
    const Failure &failure() const { return std::get<Failure>(state); }

private:
    std::variant<T, Failure> state;
};

// A check that gives nothing but may fail.
template <> class [[nodiscard]] Result<void>
{
public:
    Result() = default;
    Result(Failure failure) : problem(std::move(failure)) {}

    explicit operator bool() const { return !problem; }
    const Failure &failure() const { return *problem; }

private:
    std::optional<Failure> problem;
};
