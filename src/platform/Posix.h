#pragma once

#include <QString>

#include <cstring>
#include <utility>

#include <unistd.h>

// The system's words for an errno value.
inline QString SystemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Owns a file descriptor; -1 is none.
class Descriptor
{
public:
    explicit Descriptor(int descriptor = -1) : m_descriptor(descriptor) {}
    Descriptor(Descriptor&& other) noexcept : m_descriptor(std::exchange(other.m_descriptor, -1)) {}
    Descriptor& operator=(Descriptor other) noexcept
    {
        std::swap(m_descriptor, other.m_descriptor);
        return *this;
    }
    ~Descriptor()
    {
        if (IsOpen())
            ::close(m_descriptor);
    }

    int Get() const { return m_descriptor; }
    bool IsOpen() const { return m_descriptor >= 0; }
    void Close() { *this = Descriptor(); }

private:
    int m_descriptor;
};
