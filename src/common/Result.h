#pragma once

#include <optional>
#include <utility>

#include <QString>

/** A value or the text of the error that kept it from being made (C++20 has no std::expected). */
template <typename T>
class Result
{
public:
    Result(T value)
        : m_value(std::move(value))
    {
    }

    static Result failure(QString error)
    {
        Result result;
        result.m_error = std::move(error);
        return result;
    }

    bool ok() const { return m_value.has_value(); }
    explicit operator bool() const { return ok(); }
    const T& value() const { return *m_value; }
    T& value() { return *m_value; }
    const T& operator*() const { return *m_value; }
    const T* operator->() const { return &*m_value; }
    const QString& error() const { return m_error; }

private:
    Result() = default;

    std::optional<T> m_value;
    QString m_error;
};

/** A result without a value: success, or the error text. */
class Status
{
public:
    Status() = default;
    static Status failure(QString error)
    {
        Status status;
        status.m_failed = true;
        status.m_error = std::move(error);
        return status;
    }

    bool ok() const { return !m_failed; }
    explicit operator bool() const { return ok(); }
    const QString& error() const { return m_error; }

private:
    bool m_failed = false;
    QString m_error;
};
