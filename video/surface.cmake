# The video surface (OpenGL through Qt), the audio device and the render tick.
target_sources(tavrix_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/AudioDevice.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PictureTexture.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RenderTick.cpp
  ${CMAKE_CURRENT_LIST_DIR}/VideoOutput.cpp
  ${CMAKE_CURRENT_LIST_DIR}/VideoSurface.cpp
)
target_link_libraries(tavrix_core PUBLIC tavrix_converter)
