#pragma once

// Lets the X server unmap the windows just hidden and the windows below
// repaint before the screen is read: the loop serves events until the time
// is up, without spinning.
void WaitForScreen(int ms);
