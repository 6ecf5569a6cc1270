#pragma once

#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/StaticState.h"

namespace engine {

/// A static multicast event. A raise calls, synchronously and in subscription order,
/// the handlers present when it began; adding or removing during a raise takes effect
/// from the next raise. Duplicate subscriptions are allowed; removal removes the last
/// matching one. Handlers whose component has been destroyed are skipped.
template <class... Args>
class Event {
public:
    Event() : Event(false) {}
    /// `withEmptyHandler`: start out holding one handler that does nothing.
    explicit Event(bool withEmptyHandler) : withEmptyHandler_(withEmptyHandler) {
        Restore();
        StaticState::Register([this] { Restore(); });
    }
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    template <class C>
    void Add(C* target, void (C::*method)(Args...)) {
        Handler handler = MakeHandler(target, method);
        handler.call = [target, method](Args... args) { (target->*method)(args...); };
        Modify([&](List& list) { list.push_back(std::move(handler)); });
    }

    template <class C>
    void Remove(C* target, void (C::*method)(Args...)) {
        const Handler key = MakeHandler(target, method);
        Modify([&](List& list) {
            for (auto it = list.rbegin(); it != list.rend(); ++it) {
                if (it->target == key.target && it->method == key.method) {
                    list.erase(std::next(it).base());
                    return;
                }
            }
        });
    }

    void Add(void (*function)(Args...)) {
        Handler handler;
        handler.method = KeyOf(function);
        handler.call = function;
        Modify([&](List& list) { list.push_back(std::move(handler)); });
    }

    void Remove(void (*function)(Args...)) {
        const auto key = KeyOf(function);
        Modify([&](List& list) {
            for (auto it = list.rbegin(); it != list.rend(); ++it) {
                if (it->target == nullptr && it->method == key) {
                    list.erase(std::next(it).base());
                    return;
                }
            }
        });
    }

    void Raise(Args... args) const {
        const std::shared_ptr<const List> snapshot = handlers_;  // keeps this raise's list alive
        for (const Handler& handler : *snapshot) {
            if (handler.life && !handler.life->alive) {
                continue;
            }
            if (handler.call) {
                handler.call(args...);
            }
        }
    }

    /// Number of handlers, the empty one included.
    std::size_t Count() const { return handlers_->size(); }

private:
    using Key = std::array<unsigned char, 2 * sizeof(void*)>;
    struct Handler {
        const void* target = nullptr;
        Key method{};
        std::shared_ptr<LifeToken> life;
        std::function<void(Args...)> call;
    };
    using List = std::vector<Handler>;

    template <class M>
    static Key KeyOf(M method) {
        static_assert(sizeof(M) <= sizeof(Key));
        Key key{};
        std::memcpy(key.data(), &method, sizeof(M));
        return key;
    }

    template <class C>
    static Handler MakeHandler(C* target, void (C::*method)(Args...)) {
        Handler handler;
        handler.target = target;
        handler.method = KeyOf(method);
        if constexpr (std::is_base_of_v<Object, C>) {
            handler.life = target->Token();
        }
        return handler;
    }

    // A raise in progress holds the list it began with; only then is the list copied before the change.
    template <class F>
    void Modify(F&& change) {
        if (handlers_.use_count() > 1) {
            handlers_ = std::make_shared<List>(*handlers_);
        }
        change(*handlers_);
    }

    void Restore() {
        auto list = std::make_shared<List>();
        if (withEmptyHandler_) {
            list->push_back(Handler{});
        }
        handlers_ = std::move(list);
    }

    bool withEmptyHandler_;
    std::shared_ptr<List> handlers_;
};

}  // namespace engine
