<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="pt_BR">
<context>
    <name>Biblioteca</name>
    <message>
        <location filename="../src/host/library.h" line="+31"/>
        <source>Data/hora do servidor é muito diferente do computador local.</source>
        <translation>The server date/time is very different from the local computer&apos;s.</translation>
    </message>
</context>
<context>
    <name>ExceptionGuard</name>
    <message>
        <location filename="../src/dialogs/exception_guard.cpp" line="+18"/>
        <source>Erro</source>
        <translation>Error</translation>
    </message>
    <message>
        <location line="+43"/>
        <source>Erro desconhecido.</source>
        <translation>Unknown error.</translation>
    </message>
</context>
<context>
    <name>ModeloLeituras</name>
    <message>
        <location filename="../src/console/readings_grid_model.cpp" line="+52"/>
        <source>Registro</source>
        <translation>Recorded</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Serial</source>
        <translation>Serial</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Produto</source>
        <translation>Product</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Descrição</source>
        <translation>Description</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Peso Bruto</source>
        <translation>Gross Weight</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Tara</source>
        <translation>Tare</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Peso Liquido</source>
        <translation>Net Weight</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Qtd</source>
        <translation>Qty</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>OP</source>
        <translation>Prod. Order</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Número</source>
        <translation>Number</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Mensagem</source>
        <translation>Message</translation>
    </message>
</context>
<context>
    <name>Perifericos</name>
    <message>
        <location filename="../src/dialogs/dialog_service.h" line="+30"/>
        <source>.:: Advertência ::.</source>
        <translation>.:: Warning ::.</translation>
    </message>
    <message>
        <location filename="../src/peripherals/port_routines.cpp" line="+42"/>
        <source>Porta de Comunicação parametrizada &quot;%1&quot; não existe ou está indisponível.</source>
        <translation>The configured communication port &quot;%1&quot; does not exist or is unavailable.</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Dispositivo desconhecido.<byte value="xd"/>Entre em contato com o suporte técnico!</source>
        <translation>Unknown device.<byte value="xd"/>Please contact technical support!</translation>
    </message>
    <message>
        <location line="+198"/>
        <source>Não foi possível abrir a porta de comunicação &quot;%1:%2<byte value="xd"/>%3</source>
        <translation>Could not open the communication port &quot;%1:%2<byte value="xd"/>%3</translation>
    </message>
    <message>
        <location line="+104"/>
        <source>Atenção! Balança não localizada! Verifique se a Balança está ligada e conectada na Estação de Trabalho!!</source>
        <translation>Attention! Scale not found! Check that the scale is switched on and connected to the workstation!</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Aviso</source>
        <translation>Warning</translation>
    </message>
    <message>
        <location filename="../src/peripherals/weight_reading.cpp" line="+57"/>
        <source>Estouro de ponto flutuante</source>
        <translation>Floating-point overflow</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Erro na Rotina de Pesagem Genérica. Erro:</source>
        <translation>Error in the generic weighing routine. Error:</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Erro</source>
        <translation>Error</translation>
    </message>
    <message>
        <location filename="../src/peripherals/device_watch.cpp" line="+91"/>
        <source>A comunicação com o dispositivo da porta &quot;%1&quot; foi interrompida e a porta foi fechada.<byte value="xd"/>Verifique se o dispositivo está ligado e conectado na Estação de Trabalho.</source>
        <translation>Communication with the device on port &quot;%1&quot; was interrupted and the port was closed.<byte value="xd"/>Check that the device is switched on and connected to the workstation.</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <location filename="../src/host/data_module.cpp" line="+20"/>
        <source>A senha do papel da aplicação não está configurada na instalação.</source>
        <translation>The application role password is not configured in the installation.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>A senha do papel da aplicação configurada na instalação contém caracteres inválidos.</source>
        <translation>The application role password configured in the installation contains invalid characters.</translation>
    </message>
</context>
<context>
    <name>TDataModule_Library</name>
    <message>
        <location line="+55"/>
        <source>A conexão com o banco de dados não está configurada na instalação (%1).</source>
        <translation>The database connection is not configured in the installation (%1).</translation>
    </message>
</context>
<context>
    <name>TF_Erro</name>
    <message>
        <location filename="../src/dialogs/error_dialog.cpp" line="+102"/>
        <source>Erro</source>
        <translation>Error</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Copiar informações técnicas</source>
        <translation>Copy Technical Information</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Fechar</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>TF_Global_Form5</name>
    <message>
        <location filename="../src/dialogs/base_form.cpp" line="+66"/>
        <source>&lt;Inserir um Título&gt;</source>
        <translation>&lt;Insert a Title&gt;</translation>
    </message>
</context>
<context>
    <name>TF_MensagemPadrao</name>
    <message>
        <location filename="../src/dialogs/standard_message.cpp" line="+57"/>
        <source>Mensagem</source>
        <translation>Message</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;Sim</source>
        <translation>&amp;Yes</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;Não</source>
        <translation>&amp;No</translation>
    </message>
</context>
<context>
    <name>TF_PesquisaGlobal</name>
    <message>
        <location filename="../src/dialogs/pesquisa_global.cpp" line="+25"/>
        <source>Conteúdo</source>
        <translation>Contains</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Iniciado por</source>
        <translation>Starts with</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Finalizado por</source>
        <translation>Ends with</translation>
    </message>
    <message>
        <location line="+62"/>
        <source>Erro no filtro!</source>
        <translation>Filter error!</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Erro</source>
        <translation>Error</translation>
    </message>
</context>
<context>
    <name>TF_PesquisaGlobal5Report</name>
    <message>
        <location filename="../src/dialogs/pesquisa_global5_report.cpp" line="+71"/>
        <source>Selecionar Todos</source>
        <translation>Select All</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Desmarcar Todos</source>
        <translation>Deselect All</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Inverter Seleção</source>
        <translation>Invert Selection</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Ativos</source>
        <translation>Active</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Inativos</source>
        <translation>Inactive</translation>
    </message>
    <message>
        <location line="+118"/>
        <source>Informe uma das situações, &quot;Ativo&quot; ou &quot;Inativo&quot; !</source>
        <translation>Select one of the states, &quot;Active&quot; or &quot;Inactive&quot;!</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Informação</source>
        <translation>Information</translation>
    </message>
</context>
<context>
    <name>TF_Preview</name>
    <message>
        <location filename="../src/dialogs/preview.cpp" line="+192"/>
        <source>Visualização</source>
        <translation>Preview</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;Sair</source>
        <translation>E&amp;xit</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Fechar a janela</source>
        <translation>Close the window</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;Imprime</source>
        <translation>&amp;Print</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Imprimir o relatório</source>
        <translation>Print the report</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Paginação</source>
        <translation>Pages</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Primeira página</source>
        <translation>First page</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Página anterior</source>
        <translation>Previous page</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Ir para a página ...</source>
        <translation>Go to page ...</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Próxima página</source>
        <translation>Next page</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Última página</source>
        <translation>Last page</translation>
    </message>
    <message>
        <location line="+1"/>
        <location line="+1"/>
        <location line="+6"/>
        <source>Zoom</source>
        <translation>Zoom</translation>
    </message>
    <message>
        <location line="-5"/>
        <source>Largura da Página</source>
        <translation>Page Width</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Página Inteira</source>
        <translation>Whole Page</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Tamanho Normal</source>
        <translation>Normal Size</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Imprime</source>
        <translation>Print</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Ir para página ...</source>
        <translation>Go to page ...</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Sair</source>
        <translation>Exit</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>Página %1 de %2</source>
        <translation>Page %1 of %2</translation>
    </message>
    <message>
        <location line="+80"/>
        <source>&apos;%1&apos; não é um valor inteiro válido</source>
        <translation>&apos;%1&apos; is not a valid integer value</translation>
    </message>
</context>
<context>
    <name>TF_ProcessarContabilizacaoInconsistencia</name>
    <message>
        <location filename="../src/dialogs/accounting_inconsistency_form.cpp" line="+101"/>
        <source>Inconsistências Contábeis</source>
        <translation>Accounting Inconsistencies</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;Imprime</source>
        <translation>&amp;Print</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Imprimir o relatório</source>
        <translation>Print the report</translation>
    </message>
    <message>
        <location line="+2"/>
        <location line="+65"/>
        <source>Empresa</source>
        <translation>Company</translation>
    </message>
    <message>
        <location line="-65"/>
        <location line="+66"/>
        <source>Data</source>
        <translation>Date</translation>
    </message>
    <message>
        <location line="-66"/>
        <location line="+67"/>
        <source>Chave</source>
        <translation>Key</translation>
    </message>
    <message>
        <location line="-67"/>
        <location line="+68"/>
        <source>Espécie</source>
        <translation>Type</translation>
    </message>
    <message>
        <location line="-68"/>
        <location line="+69"/>
        <source>Documento</source>
        <translation>Document</translation>
    </message>
    <message>
        <location line="-69"/>
        <location line="+70"/>
        <source>Descrição</source>
        <translation>Description</translation>
    </message>
    <message>
        <location line="-58"/>
        <source>Total:</source>
        <translation>Total:</translation>
    </message>
    <message>
        <location line="+13"/>
        <location line="+31"/>
        <source>Relação Inconsistências Contabilização</source>
        <translation>Accounting Posting Inconsistencies</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Empresa:</source>
        <translation>Company:</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Período:</source>
        <translation>Period:</translation>
    </message>
    <message>
        <location line="+31"/>
        <source>Emissão:</source>
        <translation>Issued:</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Pag.:</source>
        <translation>Page:</translation>
    </message>
</context>
<context>
    <name>TF_ProducaoAutomatizada</name>
    <message>
        <location filename="../src/console/error_table_report.cpp" line="+28"/>
        <location line="+16"/>
        <source>Tabela de Erros do PLC / ERP</source>
        <translation>PLC / ERP Error Table</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Descrição do Erro</source>
        <translation>Error Description</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Código DataMatrix</source>
        <translation>DataMatrix Code</translation>
    </message>
    <message>
        <location line="+25"/>
        <source>Página {page} de {pages}</source>
        <translation>Page {page} of {pages}</translation>
    </message>
    <message>
        <location filename="../src/console/production_console.cpp" line="+145"/>
        <source>Produção Automática - Conexão Balança/Leitor Serial</source>
        <translation>Automated Production - Scale/Serial Reader Connection</translation>
    </message>
    <message>
        <location line="-30"/>
        <source>Linha de Produção</source>
        <translation>Production Line</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Data de Produção</source>
        <translation>Production Date</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Estação de Trabalho</source>
        <translation>Workstation</translation>
    </message>
    <message>
        <location line="+79"/>
        <location line="+340"/>
        <location line="+17"/>
        <location line="+27"/>
        <source>Parado</source>
        <translation>Stopped</translation>
    </message>
    <message>
        <location line="-431"/>
        <source>Iniciar</source>
        <translation>Start</translation>
    </message>
    <message>
        <location line="-27"/>
        <source>Atualiza Informações</source>
        <translation>Refresh Information</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Tabela de Erros PLC/ERP</source>
        <translation>PLC/ERP Error Table</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Legendas:</source>
        <translation>Legend:</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Erros gerais</source>
        <translation>General errors</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Caixa já utilizada</source>
        <translation>Box already used</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>F10</source>
        <translation>F10</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>- Parar Automação Asuan</source>
        <translation>- Stop Asuan Automation</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Reiniciar Processo Automaticamente</source>
        <translation>Restart Process Automatically</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Monitorar</source>
        <translation>Monitor</translation>
    </message>
    <message>
        <location line="+14"/>
        <source>Produção Automática - Asuan</source>
        <translation>Automated Production - Asuan</translation>
    </message>
    <message>
        <location line="+321"/>
        <source>Aguardando iniciar o processo...</source>
        <translation>Waiting for the process to start...</translation>
    </message>
    <message>
        <location line="-316"/>
        <source>Parar</source>
        <translation>Stop</translation>
    </message>
    <message>
        <location line="+377"/>
        <source>Aguardando a pesagem...</source>
        <translation>Waiting for weighing...</translation>
    </message>
    <message>
        <source>Aguardando o banco de dados para reiniciar...</source>
        <translation>Waiting for the database before restarting...</translation>
    </message>
    <message>
        <source>Aguardando para reiniciar o processo...</source>
        <translation>Waiting to restart the process...</translation>
    </message>
</context>
<context>
    <name>TF_Single_Form5</name>
    <message>
        <location filename="../src/dialogs/base_form.cpp" line="+51"/>
        <location line="+2"/>
        <source>&amp;Sair</source>
        <translation>E&amp;xit</translation>
    </message>
    <message>
        <location line="-1"/>
        <source>Fechar a tela</source>
        <translation>Close the screen</translation>
    </message>
</context>
<context>
    <name>TSearchDialog</name>
    <message>
        <location filename="../src/dialogs/search_dialog.cpp" line="+131"/>
        <source>Pesquisa</source>
        <translation>Search</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;Cancela</source>
        <translation>&amp;Cancel</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;Tabela</source>
        <translation>&amp;Table</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;Pesquisar</source>
        <translation>&amp;Search</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;Maiúsculas</source>
        <translation>&amp;Uppercase</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Mi&amp;núsculas</source>
        <translation>&amp;Lowercase</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;Idêntico</source>
        <translation>&amp;Exact</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Pesquisar</source>
        <translation>Search</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Cancela</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <location line="+16"/>
        <source>Contendo</source>
        <translation>Contains</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Iniciado</source>
        <translation>Starts with</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Finalizado</source>
        <translation>Ends with</translation>
    </message>
</context>
</TS>
