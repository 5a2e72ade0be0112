<TabloScripts>
	<FontsList>
		<Font Name="8x8" Number="0" />
		<Font Name="8x16" Number="1" />
		<Font Name="6x8" Number="2" />
		<Font Name="12x16" Number="3" />
		<Font Name="BackNumber" Number="4" />
		<Font Name="12x32" Number="5" />
		<Font Name="Space" Number="6" />
		<Font Name="5x8" Number="7" />
	</FontsList>
	<Script>
		<Element Type="Block" Command="Название остановки" Text="/f000/c0" Strs="18" Reapeats="256">
			<Element Type="Block" Command="Событие:" Text="/C0/F000Дополнительный сценарий" Strs="17" Event="0">
				<Element Type="Block" Command="Табло:" Text="/F000Лобовое табло" Strs="18" Width="0" Height="2" Tablo="0">
					<Element Type="Text" Command="Мгновенно:" Text="/F006                                /F001Остановка" Strs="18" Effect="4" Speed="2" Pause="768" />
					<Element Type="Text" Command="Бегущая строка:" Text="/F001Осторожно, двери закрываются" Strs="18" Effect="5" Speed="2" Pause="0" />
				</Element>
				<Element Type="Block" Command="Табло:" Text="/F000Боковое табло" Strs="18" Width="1" Height="2" Tablo="1">
					<Element Type="Text" Command="Мгновенно:" Text="/F006            /F001Остановка" Strs="18" Effect="4" Speed="2" Pause="65280" />
				</Element>
				<Element Type="Block" Command="Табло:" Text="/F000Заднее табло" Strs="18" Width="2" Height="2" Tablo="2" />
				<Element Type="Block" Command="Табло:" Text="/F000Салонное табло" Strs="18" Width="3" Height="2" Tablo="3">
					<Element Type="Block" Command="Программный блок:" Text="" Strs="17" Reapeats="512">
						<Element Type="Text" Command="Выезд справа:" Text="/C2/F006                            /F000Остановка" Strs="17" Effect="6" Speed="2" Pause="512" />
						<Element Type="Text" Command="Мгновенно:" Text="/C1/F002/T00:/T01" Strs="17" Effect="4" Speed="2" Pause="768" />
					</Element>
				</Element>
			</Element>
		</Element>
	</Script>
</TabloScripts>