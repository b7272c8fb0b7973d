// Every thread of the process gets an alternate signal stack of its own, so
// that the crash handler also runs for a stack overflow on a worker thread.
// pthread_create is wrapped here: this library comes before the C library in
// the lookup order of every program that links it, so the threads of Qt, of
// the media libraries and of the modules all start through the wrapper.
// The start of a thread makes system calls only (no allocator): it runs
// before anything else of the thread is set up. Sanitizer runtimes wrap
// thread starts and signal stacks themselves, so their builds leave it out.
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)

#include <dlfcn.h>
#include <errno.h>
#include <pthread.h>
#include <signal.h>
#include <sys/mman.h>

namespace {

using CreateFn = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);

CreateFn RealCreate()
{
    static const CreateFn real = reinterpret_cast<CreateFn>(dlsym(RTLD_NEXT, "pthread_create"));
    return real;
}

constexpr size_t kAltStackSize = 64 * 1024;

// One mapping per thread: the alternate stack, then the thread's real start.
struct Block {
    char stack[kAltStackSize];
    void* (*fn)(void*);
    void* arg;
};

// Undoes the alternate stack when the thread ends, also through pthread_exit.
class AltStackScope {
public:
    explicit AltStackScope(Block* b) : block_(b)
    {
        stack_t ss{};
        ss.ss_sp = block_->stack;
        ss.ss_size = sizeof block_->stack;
        sigaltstack(&ss, nullptr);
    }
    ~AltStackScope()
    {
        stack_t current{};
        if (sigaltstack(nullptr, &current) == 0 && current.ss_sp == block_->stack) {
            stack_t off{};
            off.ss_flags = SS_DISABLE;
            if (sigaltstack(&off, nullptr) != 0)
                return; // still in use: leave it mapped
        }
        munmap(block_, sizeof(Block));
    }
    AltStackScope(const AltStackScope&) = delete;
    AltStackScope& operator=(const AltStackScope&) = delete;

private:
    Block* block_;
};

void* StartWithAltStack(void* p)
{
    auto* block = static_cast<Block*>(p);
    void* (*fn)(void*) = block->fn;
    void* arg = block->arg;
    AltStackScope scope(block);
    return fn(arg);
}

} // namespace

extern "C" __attribute__((visibility("default"))) int pthread_create(pthread_t* thread, const pthread_attr_t* attr,
                                                                     void* (*fn)(void*), void* arg)
{
    const CreateFn real = RealCreate();
    if (!real)
        return EAGAIN;
    void* mem = mmap(nullptr, sizeof(Block), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mem == MAP_FAILED)
        return real(thread, attr, fn, arg);
    auto* block = static_cast<Block*>(mem);
    block->fn = fn;
    block->arg = arg;
    const int r = real(thread, attr, StartWithAltStack, block);
    if (r != 0)
        munmap(mem, sizeof(Block));
    return r;
}

#endif
