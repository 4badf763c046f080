#pragma once

namespace zelkor {

// Sends the window system the requests queued so far (X11 buffers them until the event loop
// waits), so that it acts on them while this thread goes on working.
void sendQueuedWindowRequests();

}  // namespace zelkor
