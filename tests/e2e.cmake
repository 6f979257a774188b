# End-to-end scenarios: the built program started under the run's X display
# and driven only from outside (the accessibility tree, X input, the screen's
# pixels), each scenario group one test. They need the display, the session
# bus and the accessibility bus that scripts/test.sh starts, and Debian's own
# Python with its AT-SPI, GObject and Xlib modules.
#
# The sanitizer build leaves them out: they judge playback by the clock (a
# frame rate, 1.5 s windows) that a sanitizer build distorts, and the
# sanitizer pass already runs the same code and the real program in-process.
if(TAVRIX_SANITIZE)
  return()
endif()

set(TAVRIX_E2E_PYTHON /usr/bin/python3)
set(TAVRIX_E2E_SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/e2e)
set(TAVRIX_E2E_CLIPS ${CMAKE_CURRENT_BINARY_DIR}/e2e-clips)

# The clips the scenarios play, made losslessly with the ffmpeg CLI.
add_test(NAME e2e.clips COMMAND ${TAVRIX_E2E_PYTHON} ${TAVRIX_E2E_SOURCE}/make_clips.py ${TAVRIX_E2E_CLIPS})
set_tests_properties(e2e.clips PROPERTIES FIXTURES_SETUP e2e_clips TIMEOUT 120)

# The scenarios import their shared driver from their own folder (Python
# puts a script's folder first on its path) and write no byte code into the
# source tree.
set(TAVRIX_E2E_ENV
  "PYTHONDONTWRITEBYTECODE=1"
  "TAVRIX_PROGRAM=$<TARGET_FILE:tavrix-video-player>"
  "TAVRIX_E2E_CLIPS=${TAVRIX_E2E_CLIPS}"
  "TAVRIX_MEDIA_DIR=${CMAKE_SOURCE_DIR}/../shared/media"
)
# scenario group, time limit in seconds
set(TAVRIX_E2E_SCENARIOS
  window 60
  focus 90
  frame_clock 60
  small_video 60
  status_wrap 60
  chooser_modal 60
  real_media 240
)
while(TAVRIX_E2E_SCENARIOS)
  list(POP_FRONT TAVRIX_E2E_SCENARIOS scenario timeout)
  add_test(NAME e2e.${scenario} COMMAND ${TAVRIX_E2E_PYTHON} ${TAVRIX_E2E_SOURCE}/test_${scenario}.py)
  # One pointer, one keyboard focus and one screen: the scenarios take turns.
  set_tests_properties(e2e.${scenario} PROPERTIES
    ENVIRONMENT "${TAVRIX_E2E_ENV}"
    FIXTURES_REQUIRED e2e_clips
    RESOURCE_LOCK x_display
    SKIP_RETURN_CODE 77
    TIMEOUT ${timeout}
  )
endwhile()
