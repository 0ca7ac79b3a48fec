#pragma once
// The application as the station sets it up before any window exists.
namespace tavolk {

// The application's name is "TAVOLK". No display name is set: the window
// system would add it to every window's title, and the station's captions
// are exact (the main window's reads " TAVOLK  Ver 1.57     " and the call).
void setUpApplication();

}  // namespace tavolk
