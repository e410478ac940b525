#pragma once
// The C preprocessor in front of the effect compiler.
//
// Object- and function-like macros (with # and ##) from the caller's
// D3DXMACRO array and from #define / #undef; #include through the caller's
// ID3DXInclude (Open before, Close after the file is read; every include,
// nested ones too, goes to the same object, which resolves the names);
// #if, #ifdef, #ifndef, #elif, #else, #endif with integer expressions and
// defined(); line continuations; comments. #pragma and #line are accepted
// and ignored, #error fails. A macro's expansion is complete in itself: a
// function-like macro name it ends with does not take arguments from the
// text after the call.
//
// Messages name the source "effect" and an included file by its name as
// written: "effect(12): error: unknown directive #defin".

#include <string>
#include <string_view>
#include <vector>

#include <platform/d3dx9/D3DXShader.h>
#include <platform/d3dx9/EffectLexer.h>

namespace platform::d3dx9 {

struct PreprocessedSource {
  std::vector<Token> tokens;       // what the declaration reader gets
  std::vector<std::string> files;  // by Token::file; 0 is the source itself
};

// False on the first error; `messages` then ends with it. Warnings (a macro
// defined again differently) are collected in `messages` either way.
bool preprocessEffect(std::string_view source, const D3DXMACRO* macros, ID3DXInclude* include,
                      PreprocessedSource& out, std::string& messages);

// "file(line): kind: text" and a line feed.
std::string effectMessage(const std::vector<std::string>& files, int file, int line,
                          std::string_view kind, std::string_view text);

// The tokens as text: one line per source line they came from, blanks
// between tokens. For tests and for looking at what the reader got.
std::string tokensToText(const std::vector<Token>& tokens);

}  // namespace platform::d3dx9
