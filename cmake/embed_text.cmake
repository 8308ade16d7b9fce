# Wraps a text file in a C++ raw string literal, for a constexpr reader in the code.
# Run as: cmake -DINPUT=<file> -DOUTPUT=<file.inc> -P embed_text.cmake
file(READ "${INPUT}" text)
if(text MATCHES "\\)picture\"")
  message(FATAL_ERROR "${INPUT} holds the literal's end marker")
endif()
file(WRITE "${OUTPUT}.tmp" "R\"picture(${text})picture\"\n")
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
