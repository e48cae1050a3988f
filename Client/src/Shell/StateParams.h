#pragma once

#include <map>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeinfo>

// Type-erased holder of one screen parameter's value.
class IData
{
public:
    virtual ~IData() {}
};

template <typename T>
class Data : public IData
{
public:
    explicit Data(const T& v) : value(v) {}
    T get() const { return value; }

    T value;
};

// One named parameter handed from a screen to the next; owns its value.
class StateParam
{
public:
    StateParam() {}
    ~StateParam() { delete data; }

    StateParam(const StateParam&) = delete;
    StateParam& operator=(const StateParam&) = delete;

    bool isSet() const { return data != nullptr; }

    template <typename T>
    void set(const T& value)
    {
        delete data;
        data = nullptr;
        data = new Data<T>(value);
    }

    // The value as T. A 32-bit value stored as int may be read as unsigned and
    // the other way round (the seed travels as int and is read as unsigned);
    // any other mismatch is a sender's mistake and is reported, not reinterpreted.
    template <typename T>
    T get() const
    {
        if (data == nullptr)
            throw std::runtime_error("You cannot retrieve Data before setting it");
        if (auto* held = dynamic_cast<const Data<T>*>(data))
            return held->value;
        if constexpr (std::is_same_v<T, unsigned>)
        {
            if (auto* held = dynamic_cast<const Data<int>*>(data))
                return static_cast<unsigned>(held->value);
        }
        if constexpr (std::is_same_v<T, int>)
        {
            if (auto* held = dynamic_cast<const Data<unsigned>*>(data))
                return static_cast<int>(held->value);
        }
        throw std::runtime_error(std::string("Screen parameter holds another type than ") + typeid(T).name());
    }

    IData* data = nullptr;
};

// Named parameters of one screen change; the map belongs to the sender, the
// receiving screen releases the values (AState::releaseParams).
using StateParams = std::map<std::string, StateParam*>;
