#pragma once

// Calls a module export when it is bound. In the program every export is
// bound; tests run the toolbar with modules that bind only some of them.
template <class F, class... A> void Call(F* f, A... args)
{
    if (f)
        f(args...);
}
