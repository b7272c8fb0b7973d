#pragma once
#include <cstdint>

// Hand-over between a capture source and the thread that records: try to
// take a block, read it in place, give it back.
class PickBase {
public:
    virtual ~PickBase() = default;
    virtual bool TryTake() = 0;
    virtual const std::uint8_t* CurrentBlock()
    {
        if (!hasData)
            TryTake();
        return hasData ? current : nullptr;
    }
    virtual void Release() = 0;

protected:
    const std::uint8_t* current = nullptr;
    bool hasData = false;
};
