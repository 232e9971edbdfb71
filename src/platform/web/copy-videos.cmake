# Copies the tutorial videos the desktop build filmed (its `videos` target, into
# assets/videos/) beside the page. Without them the help panel shows no picture.
file(GLOB videos "${FROM}/*.webm")
if(NOT videos)
  message(WARNING "no tutorial videos in ${FROM}: build the desktop preset first (scripts/build debug)")
  return()
endif()
file(MAKE_DIRECTORY "${TO}")
file(COPY ${videos} DESTINATION "${TO}")
