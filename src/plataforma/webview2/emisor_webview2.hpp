#pragma once
// The WebView2 half of the page's bridge script: it carries the core page script's requests to the program
// through chrome.webview and hands the program's replies back to it.

#include <string>

namespace brevantix::windows {

// A request goes as "<id>\n<name as a JSON string><arguments JSON>", or, with byte arrays, as the JSON array
// [that text, key, bytes as a binary string, ...]. No origin: the program takes it from the message's
// source. Replies come back as the strings the page script reads ("<id>:v<JSON>" or "<id>:e<failure>").
extern const std::string guion_del_emisor_webview2;

// The core's page script for the top document only: WebView2 runs added scripts in every frame too.
std::string guion_de_pagina_webview2();

}  // namespace brevantix::windows
