// The media back ends (window, GL renderer, audio) live in this folder.
