#pragma once
// Scratch<T>: a list borrowed for the length of one scope (a range query, a splash, a target
// scan) and handed back, emptied, when the scope ends. The lists are kept and reused, so a
// query made every step allocates nothing once its list has grown; a query made inside another
// (a splash inside an attack inside a scan) borrows a list of its own.
#include <memory>
#include <vector>

namespace engine {

template <class T>
class Scratch {
public:
    Scratch() {
        auto& spare = Spare();
        if (spare.empty()) {
            list_ = std::make_unique<std::vector<T>>();
        } else {
            list_ = std::move(spare.back());
            spare.pop_back();
        }
    }
    ~Scratch() {
        list_->clear();
        Spare().push_back(std::move(list_));
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;

    std::vector<T>& operator*() { return *list_; }
    std::vector<T>* operator->() { return list_.get(); }

private:
    static std::vector<std::unique_ptr<std::vector<T>>>& Spare() {
        thread_local std::vector<std::unique_ptr<std::vector<T>>> spare;
        return spare;
    }
    std::unique_ptr<std::vector<T>> list_;
};

}  // namespace engine
