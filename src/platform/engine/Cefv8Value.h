#pragma once

#include <memory>
#include <variant>

#include <QList>
#include <QString>

/**
 * A script value handed to or returned from a native script handler: undefined, a Boolean, a
 * number or a string. Values are shared and immutable once made.
 */
class TCefv8Value final
{
public:
    using Ptr = std::shared_ptr<const TCefv8Value>;

    static Ptr NewUndefined() { return Ptr(new TCefv8Value(std::monostate{})); }
    static Ptr NewBool(bool value) { return Ptr(new TCefv8Value(value)); }
    static Ptr NewDouble(double value) { return Ptr(new TCefv8Value(value)); }
    static Ptr NewString(const QString& value) { return Ptr(new TCefv8Value(value)); }

    bool IsUndefined() const { return std::holds_alternative<std::monostate>(m_value); }
    bool IsBool() const { return std::holds_alternative<bool>(m_value); }
    bool IsDouble() const { return std::holds_alternative<double>(m_value); }
    bool IsString() const { return std::holds_alternative<QString>(m_value); }

    /** The string of a string value; an empty text for any other kind. */
    QString GetStringValue() const
    {
        const auto* text = std::get_if<QString>(&m_value);
        return text ? *text : QString();
    }

private:
    using Value = std::variant<std::monostate, bool, double, QString>;
    explicit TCefv8Value(Value value)
        : m_value(std::move(value))
    {
    }
    Value m_value;
};

using ICefv8Value = TCefv8Value::Ptr;
using TCefv8ValueArray = QList<ICefv8Value>;

/**
 * Base of a native script handler; shared ownership stands for the engine's reference count, so a
 * handler lives as long as a registration holds it.
 */
class TCefv8HandlerOwn
{
public:
    TCefv8HandlerOwn() = default;
    virtual ~TCefv8HandlerOwn() = default;
    TCefv8HandlerOwn(const TCefv8HandlerOwn&) = delete;
    TCefv8HandlerOwn& operator=(const TCefv8HandlerOwn&) = delete;

    /**
     * Called for a native function of the handler's extension. Answers whether the name was handled;
     * `retval` is the value returned to the script (left null when not set) and a non-empty
     * `exception` would be raised in the script.
     */
    virtual bool HandleCall(const QString& name,
                            const ICefv8Value& object,
                            const TCefv8ValueArray& arguments,
                            ICefv8Value& retval,
                            QString& exception) = 0;
};

using ICefv8Handler = std::shared_ptr<TCefv8HandlerOwn>;
