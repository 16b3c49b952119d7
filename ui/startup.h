// Start and end of a run. The program's entry point constructs the Qt
// application, calls StartUp(), runs the message loop and calls ShutDown().
#pragma once

namespace lumora {

// Creates every window once, in this order: FUtama (the main window), FEnDCT,
// FDisplay, FLapEnkode, FLapDekode, FEnAdt, FDeAdt, FDeDCT, FPerihal. All start
// hidden; each carries the main menu's shortcuts.
void CreateForms();
// Destroys them in reverse order and clears the F... references.
void DestroyForms();

// Start-up after the application object exists: no help file yet, the title
// "Lumora", then the windows.
void StartUp();

// End of the run: decoded payload files still present are deleted, then the
// windows are destroyed.
void ShutDown();

}  // namespace lumora
