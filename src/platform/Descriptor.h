#pragma once

namespace orbiline::platform {

// An open file of the system, closed when its owner goes.
class Descriptor {
public:
    Descriptor() = default;
    explicit Descriptor(int descriptor) : descriptor_(descriptor) {}
    ~Descriptor();
    Descriptor(Descriptor&& other) noexcept : descriptor_(other.release()) {}
    Descriptor& operator=(Descriptor&& other) noexcept;
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int get() const { return descriptor_; }
    bool valid() const { return descriptor_ >= 0; }
    int release();
    // True when the file was open and closed cleanly; a failed close leaves errno set.
    bool close();

private:
    int descriptor_ = -1;
};

}  // namespace orbiline::platform
