#pragma once

class QTranslator;

/// Loads the toolkit's own Russian texts (file dialogs, standard buttons, context menus of text
/// fields) from its translations folder, whatever the machine's locale: the programs speak
/// Russian in every window. Returns the installed translator, owned by the application, or null
/// when the translations are not installed (the toolkit's texts then stay English).
QTranslator* InstallToolkitTranslations();
