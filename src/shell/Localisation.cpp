#include "shell/Localisation.h"

#include <atomic>

namespace kvx::shell {

namespace {

// Italian, English, German. The English texts that the classic translation
// table holds are kept as they were.
constexpr LocalisedText kTable[] = {
    // Main window menus.
    {"&File", "&File", "&Datei"},
    {"Apri &Documento...", "Open &Document...", "&Dokument öffnen..."},
    {"&Apri Prove...", "&Open Tests...", "&Prüfungen öffnen..."},
    {"&Edit prova...", "&Edit test...", "Prüfung &bearbeiten..."},
    {"I&mpostazioni...", "Se&ttings...", "&Einstellungen..."},
    {"&Imposta Pagina di Stampa...", "&Print Page Setup...", "&Druckseite einrichten..."},
    {"&Stampa Pagina...", "&Print Page...", "Seite dr&ucken..."},
    {"&Stampa Documento...", "Print &Document...", "Dokument d&rucken..."},
    {"Stampa PDF", "Print PDF", "PDF drucken"},
    {"Recenti", "Recent", "Zuletzt geöffnet"},
    {"&Esci", "E&xit", "&Beenden"},
    {"&Strumenti", "&Tools", "&Werkzeuge"},
    {"&Normalizza prova...", "&Normalize test...", "Prüfung &normalisieren..."},
    {"Converti prove...", "Convert tests...", "Prüfungen konvertieren..."},
    {"&Modello di caricamento", "&Loading model", "&Lademodell"},
    {"Ricerca prove...", "Search tests...", "Prüfungen suchen..."},
    {"Crea file di mappatura...", "Create mapping file...", "Zuordnungsdatei erstellen..."},
    {"&Finestre", "&Windows", "&Fenster"},
    {"&Affianca", "&Tile", "&Nebeneinander"},
    {"&Sovrapponi", "&Cascade", "Ü&berlappend"},
    {"&Distribuisci", "&Arrange icons", "Symbole &anordnen"},
    {"Documenti", "Documents", "Dokumente"},
    {"&?", "&?", "&?"},
    {"&Guida in linea", "&Online help", "&Online-Hilfe"},
    {"&About...", "&About...", "&Info..."},
    {"File Documento", "Document file", "Dokumentdatei"},
    {"Versione: ", "Version: ", "Version: "},

    // Main window messages.
    {"Impossibile trovare il file: ", "Impossible to find file: ", "Datei nicht gefunden: "},
    {"Valore Porta Server non accettabile!", "Server Port value is invalid!", "Ungültiger Server-Port!"},
    {"L'applicazione non risiede nella directory corretta", "Application bad path",
     "Die Anwendung befindet sich nicht im richtigen Verzeichnis"},
    {"Attenzione il sistema è sprovvisto di dispositivi di stampa.", "Warning: the system has no printing devices.",
     "Achtung: Das System hat keine Druckgeräte."},
    {"Prima di utilizzare il programma è necessario installare almeno un driver!",
     "Install at least one printer driver before using the program!",
     "Vor der Verwendung des Programms muss mindestens ein Druckertreiber installiert werden!"},
    {"Kova7K document file", "Kova7k document file", "Kova7K-Dokumentdatei"},

    // Settings dialog.
    {"Impostazioni", "Settings", "Einstellungen"},
    {"Lingua", "Language", "Sprache"},
    {"Associa file KVX", "Associate KVX files", "KVX-Dateien zuordnen"},
    {"Tipo di caricamento", "Loading type", "Ladeart"},
    {"Automatico", "Automatic", "Automatisch"},
    {"Indirizzato su riga intestazione canali", "Addressed on channel header row",
     "Über die Kanalkopfzeile adressiert"},
    {"Limiti automatici", "Automatic limits", "Automatische Grenzen"},
    {"Metodo", "Method", "Methode"},
    {"Tradizionale", "Traditional", "Herkömmlich"},
    {"Nuovo", "New", "Neu"},
    {"Includi zero", "Include zero", "Null einschließen"},
    {"Server di rete", "Network server", "Netzwerkserver"},
    {"Attiva", "Active", "Aktiv"},
    {"Porta:", "Port:", "Port:"},
    {"Stampa remota", "Remote print", "Fernausdruck"},
    {"Seleziona driver di stampa", "Select printer driver", "Druckertreiber wählen"},
    {"File generato", "Generated file", "Erzeugte Datei"},
    {"Chiudi documento", "Close document", "Dokument schließen"},
    {"OK", "OK", "OK"},
    {"Annulla", "Cancel", "Abbrechen"},

    // Printer set-up.
    {"Imposta stampante", "Printer setup", "Drucker einrichten"},
    {"Stampante", "Printer", "Drucker"},
    {"Orientamento", "Orientation", "Ausrichtung"},
    {"Verticale", "Portrait", "Hochformat"},
    {"Orizzontale", "Landscape", "Querformat"},

    // Document window menus and toolbar.
    {"&Documento", "&Document", "&Dokument"},
    {"&Carica Progetto...", "&Load Project...", "Projekt &laden..."},
    {"Sal&va Progetto...", "Sa&ve Project...", "Projekt &speichern..."},
    {"Impor&ta Progetto...", "Impor&t Project...", "Projekt i&mportieren..."},
    {"Visualizza &Matrice dati....", "Show data &matrix....", "Daten&matrix anzeigen...."},
    {"Ma&rgini documento...", "Document ma&rgins...", "Dokument&ränder..."},
    {"Attr&ibuti documento...", "Document attr&ibutes...", "Dokumentat&tribute..."},
    {"Salva &Documento...", "Save &Document...", "&Dokument speichern..."},
    {"&Inserisci Pagina...", "&Insert Page...", "Seite &einfügen..."},
    {"E&limina Pagina", "De&lete Page", "Seite &löschen"},
    {"&Zoom alla pagina", "&Zoom to page", "&Ganze Seite"},
    {"Zoom &orizzontale", "Zoom &horizontal", "Zoom &horizontal"},
    {"Zoom &Verticale", "Zoom &vertical", "Zoom &vertikal"},
    {"Salva immagin&e...", "Save imag&e...", "&Bild speichern..."},
    {"Verifica HASH", "Verify HASH", "HASH prüfen"},
    {"&Chiudi", "&Close", "&Schließen"},
    {"&Impostazioni", "&Settings", "&Einstellungen"},
    {"&Preferenze...", "&Preferences...", "&Voreinstellungen..."},
    {"&Pagina", "&Page", "&Seite"},
    {"&Margini pagina...", "Page &margins...", "Seiten&ränder..."},
    {"A&ttributi pagina...", "Page a&ttributes...", "Seitena&ttribute..."},
    {"&Intestazione", "&Header", "&Kopfzeile"},
    {"&Piè pagina", "&Footer", "&Fußzeile"},
    {"Rin&omina Pagina...", "Ren&ame Page...", "Seite &umbenennen..."},
    {"&Apri Grafico...", "&Open Graph...", "Diagramm ö&ffnen..."},
    {"&Salva Grafico...", "&Save Graph...", "Diagramm spei&chern..."},
    {"&Modifica", "&Edit", "&Bearbeiten"},
    {"Proprietà &Grafico...", "&Graph Properties...", "&Diagrammeigenschaften..."},
    {"&Sezioni e Assi...", "&Sections and Axes...", "&Bereiche und Achsen..."},
    {"Tipizzazioni...", "Typings...", "Typisierungen..."},
    {"&Visualizza valori", "&Show values", "&Werte anzeigen"},
    {"&Proprietà Report...", "&Report Properties...", "&Berichtseigenschaften..."},
    {"Proprietà &Intestazione...", "&Header Properties...", "&Kopfzeileneigenschaften..."},
    {"Proprietà Piè P&agina...", "&Footer Properties...", "&Fußzeileneigenschaften..."},
    {"Seleziona tutti gli assi...", "Select all axes...", "Alle Achsen auswählen..."},
    {"Proprietà asse...", "Axis properties...", "Achseneigenschaften..."},
    {"Carica Configurazione", "Load Configuration", "Konfiguration laden"},
    {"Salva Configurazione", "Save Configuration", "Konfiguration speichern"},
    {"Visualizza Valori", "Show Values", "Werte anzeigen"},
    {"Salva documento", "Save document", "Dokument speichern"},
    {"Nuova pagina", "New page", "Neue Seite"},
    {"Elimina pagina", "Delete page", "Seite löschen"},
    {"Adatta a piena pagina", "Fit to full page", "An ganze Seite anpassen"},
    {"Adatta orizzontalmente", "Fit horizontally", "Horizontal anpassen"},
    {"Adatta verticalmente", "Fit vertically", "Vertikal anpassen"},
    {"Salva immagine", "Save image", "Bild speichern"},
    {"Margini pagina", "Page margins", "Seitenränder"},
    {"Proprietà Grafico", "Graph Properties", "Diagrammeigenschaften"},
    {"Definisci N. sezioni ed assi", "Define number of sections and axes", "Anzahl Bereiche und Achsen festlegen"},
    {"Definisci tipizzazioni", "Define typings", "Typisierungen festlegen"},
    {"Valori", "Values", "Werte"},
    {"Proprietà Report", "Report Properties", "Berichtseigenschaften"},
    {"Zoom in avanti", "Zoom in", "Vergrößern"},
    {"Zoom in dietro", "Zoom out", "Verkleinern"},
    {"Stampa", "Print", "Drucken"},
    {"Prima pagina", "First page", "Erste Seite"},
    {"Ultima pagina", "Last page", "Letzte Seite"},
    {"Pagina: ", "Page: ", "Seite: "},
    {"Prova:", "Test:", "Prüfung:"},

    // Document window dialogs and messages.
    {"Pagina ", "Page ", "Seite "},
    {"Nome", "Name", "Name"},
    {"Tipo pagina", "Page type", "Seitentyp"},
    {"Grafico", "Graph", "Diagramm"},
    {"Report", "Report", "Bericht"},
    {"Rinomina Documento", "Rename document", "Dokument umbenennen"},
    {"Definisci margini di stampa", "Define print margins", "Druckränder festlegen"},
    {"Margine superiore", "Top margin", "Oberer Rand"},
    {"Margine sinistro", "Left margin", "Linker Rand"},
    {"Margine destro", "Right margin", "Rechter Rand"},
    {"Margine inferiore", "Bottom margin", "Unterer Rand"},
    {"Attributi pagina", "Page attributes", "Seitenattribute"},
    {"Dicitura superiore:", "Upper text:", "Obere Beschriftung:"},
    {"Dicitura inferiore:", "Lower text:", "Untere Beschriftung:"},
    {"Font", "Font", "Schrift"},
    {"&D = Data", "&D = Date", "&D = Datum"},
    {"&T = Ora", "&T = Time", "&T = Uhrzeit"},
    {"&P = Numero pagina", "&P = Page number", "&P = Seitennummer"},
    {"&K = Tot. pagine ", "&K = Total pages ", "&K = Seiten gesamt "},
    {"&N = Nome pagina", "&N = Page name", "&N = Seitenname"},
    {"&F = Nome file", "&F = File name", "&F = Dateiname"},
    {"&G = Percorso completo file", "&G = Full file path", "&G = Vollständiger Dateipfad"},
    {"L= Sinistra", "L= Left", "L= Links"},
    {"C= Centro", "C= Centre", "C= Mitte"},
    {"R= Destra", "R= Right", "R= Rechts"},
    {"Un documento deve contenere almeno una pagina!", "A document must contain at least one page",
     "Ein Dokument muss mindestens eine Seite enthalten!"},
    {"Attenzione vuoi eliminare la pagina selezionata?", "Do you want to delete selected page?",
     "Achtung: Soll die gewählte Seite gelöscht werden?"},
    {"L'operazione sarà irreversibile!", "This operation will be irreversible!",
     "Der Vorgang kann nicht rückgängig gemacht werden!"},
    {"Modificato!", "Modified!", "Geändert!"},
    {"Uguale!", "Equal!", "Gleich!"},
    {"Operazioni preliminari:", "Preliminary operation:", "Vorbereitung:"},
    {"Stampa:", "Print:", "Drucken:"},
    {"Config files", "Config files", "Konfigurationsdateien"},
    {"Grafico files", "Graph files", "Diagrammdateien"},
    {"Progetto files", "Project files", "Projektdateien"},
    {"Tutti i file", "All files", "Alle Dateien"},
    {"Impossibile salvare il file: ", "Cannot save the file: ", "Die Datei kann nicht gespeichert werden: "},
    {"Impossibile leggere il file: ", "Cannot read the file: ", "Die Datei kann nicht gelesen werden: "},
    {"Impossibile stampare: ", "Cannot print: ", "Drucken nicht möglich: "},

    // Cursor values window ("Valori" is its title).
    {"Asse", "Axis", "Achse"},
    {"Aggancia a valori reali", "Real values hook", "An echte Werte binden"},
    {"Valori liberi", "Free values", "Freie Werte"},
    {"Settaggi", "Setup", "Einrichtung"},

    // Texts the pages show.
    {"Documento 1", "Document 1", "Dokument 1"},
};

std::atomic<int> currentLanguage{1};

} // namespace

std::span<const LocalisedText> localisationTable() { return kTable; }

int activeLanguage() { return currentLanguage.load(); }

void setActiveLanguage(int language) { currentLanguage.store(language >= 1 && language <= 3 ? language : 1); }

std::string localise(std::string_view italian, int language) {
    for (const LocalisedText& text : kTable) {
        if (italian == text.italian) {
            switch (language) {
            case 2: return text.english;
            case 3: return text.german;
            default: return text.italian;
            }
        }
    }
    return std::string(italian);
}

std::string localise(std::string_view italian) { return localise(italian, activeLanguage()); }

} // namespace kvx::shell
