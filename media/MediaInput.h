// Opening a file with its best video stream's decoder, and closing both.
// Knows nothing of windows: a failure comes back as its report text.
#pragma once

#include <string>

#include "media/Report.h"

struct AVFormatContext;
struct AVStream;
struct AVCodecContext;

namespace media {

// The handles of one opened input, written through as each step succeeds,
// so that a failure leaves what the earlier steps set.
struct InputHandles {
    AVFormatContext*& format;
    int& videoStreamIndex;
    AVStream*& videoStream;
    AVCodecContext*& decoder;
};

// Opens the file at path (UTF-8), finds its best video stream and opens that
// stream's decoder. On failure the container and decoder opened so far are
// closed and nulled, and the failing step's report comes back.
Report OpenInput(const std::string& path, InputHandles handles);

// Closes the decoder and the container; both pointers end null. Null
// handles are no error.
void CloseInput(AVFormatContext*& format, AVCodecContext*& decoder);

}  // namespace media
