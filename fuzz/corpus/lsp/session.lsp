Content-Length: 188

{"jsonrpc": "2.0", "id": 1, "method": "initialize", "params": {"processId": null, "rootUri": "file:///tmp/fuzz", "capabilities": {}, "initializationOptions": {"startFile": "quilhtm.ini"}}}Content-Length: 57

{"jsonrpc": "2.0", "method": "initialized", "params": {}}Content-Length: 245

{"jsonrpc": "2.0", "method": "textDocument/didOpen", "params": {"textDocument": {"uri": "file:///tmp/fuzz/quilhtm.ini", "languageId": "ini", "version": 1, "text": "; quilhtm\r\n[Options]\r\nSplitFiles=Heading1\r\n[Toc]\r\nTocFile=toc.htm\r\n"}}}Content-Length: 266

{"jsonrpc": "2.0", "method": "textDocument/didChange", "params": {"textDocument": {"uri": "file:///tmp/fuzz/quilhtm.ini", "version": 2}, "contentChanges": [{"range": {"start": {"line": 2, "character": 11}, "end": {"line": 2, "character": 19}}, "text": "Heading2"}]}}Content-Length: 137

{"jsonrpc": "2.0", "id": 2, "method": "textDocument/documentSymbol", "params": {"textDocument": {"uri": "file:///tmp/fuzz/quilhtm.ini"}}}Content-Length: 169

{"jsonrpc": "2.0", "id": 3, "method": "textDocument/hover", "params": {"textDocument": {"uri": "file:///tmp/fuzz/quilhtm.ini"}, "position": {"line": 2, "character": 3}}}Content-Length: 68

{"jsonrpc": "2.0", "method": "$/cancelRequest", "params": {"id": 3}}Content-Length: 121

{"jsonrpc": "2.0", "method": "textDocument/didSave", "params": {"textDocument": {"uri": "file:///tmp/fuzz/quilhtm.ini"}}}Content-Length: 122

{"jsonrpc": "2.0", "method": "textDocument/didClose", "params": {"textDocument": {"uri": "file:///tmp/fuzz/quilhtm.ini"}}}Content-Length: 49

{"jsonrpc": "2.0", "id": 4, "method": "shutdown"}Content-Length: 36

{"jsonrpc": "2.0", "method": "exit"}