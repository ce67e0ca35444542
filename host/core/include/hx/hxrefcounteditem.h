#pragma once

#include <hx/hxglobal.h>

#include <utility>

// An item shared by reference count; the last unref() deletes it.
class HX_CORE_EXPORT HxRefCountedItem
{
public:
    void ref() { ++m_refCount; }
    // Drops one reference and deletes the item when none is left.
    void unref();
    int getRefCount() const { return m_refCount; }

protected:
    HxRefCountedItem() = default;
    HxRefCountedItem(const HxRefCountedItem&) : m_refCount(0) {}
    HxRefCountedItem& operator=(const HxRefCountedItem&) { return *this; }
    virtual ~HxRefCountedItem() = default;

private:
    int m_refCount = 0;
};

// Holds one reference to a ref-counted item.
template <class T>
class HxSharedPtr
{
public:
    HxSharedPtr() = default;
    HxSharedPtr(T* p) : m_p(p) { if (m_p) m_p->ref(); }
    HxSharedPtr(const HxSharedPtr& o) : HxSharedPtr(o.m_p) {}
    HxSharedPtr(HxSharedPtr&& o) noexcept : m_p(std::exchange(o.m_p, nullptr)) {}
    ~HxSharedPtr() { if (m_p) m_p->unref(); }
    HxSharedPtr& operator=(HxSharedPtr o) noexcept { std::swap(m_p, o.m_p); return *this; }

    T* get() const { return m_p; }
    T* operator->() const { return m_p; }
    T& operator*() const { return *m_p; }
    explicit operator bool() const { return m_p != nullptr; }
    bool operator==(const HxSharedPtr& o) const { return m_p == o.m_p; }
    bool operator!=(const HxSharedPtr& o) const { return m_p != o.m_p; }

private:
    T* m_p = nullptr;
};
